// TRegistry: the class library's registry object. It has a root key and one current
// key at a time; OpenKey moves the current key, and a failed open leaves it where it was.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "toolkit/sysutils/Exceptions.h"

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry {
public:
    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return m_rootKey; }
    void SetRootKey(HKEY root);              // closes the current key
    // The current key's path below the root, without a leading "\"; empty at the root.
    const std::string& CurrentPath() const { return m_currentPath; }
    HKEY CurrentKey() const { return m_currentKey; }

    // key starting with "\" is absolute (from the root), else relative to the current key.
    bool OpenKey(const std::string& key, bool canCreate);
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();                          // back to the root; CurrentPath becomes empty
    bool CreateKey(const std::string& key);   // the current key stays
    bool DeleteKey(const std::string& key);   // with everything beneath it
    bool KeyExists(const std::string& key);
    // Moves oldName to newName (values and subkeys); with deleteOld the source is removed.
    void MoveKey(const std::string& oldName, const std::string& newName, bool deleteOld);

    bool ValueExists(const std::string& name);
    TRegDataType GetDataType(const std::string& name);
    // Absent value: empty text. A value that is not text raises ERegistryException.
    std::string ReadString(const std::string& name);
    void WriteString(const std::string& name, const std::string& value);   // raises on failure
    int ReadInteger(const std::string& name);                              // REG_DWORD; raises when absent or not one
    void WriteInteger(const std::string& name, int value);
    bool DeleteValue(const std::string& name);
    std::vector<std::string> GetKeyNames();
    std::vector<std::string> GetValueNames();

private:
    HKEY baseKey(const std::string& key) const;             // where a key name starts from
    std::string pathFromRoot(const std::string& key) const; // its path below the root
    HKEY valueKey() const;                                   // the current key, else the root

    HKEY m_rootKey = HKEY_CURRENT_USER;
    HKEY m_currentKey = 0;
    std::string m_currentPath;
};
