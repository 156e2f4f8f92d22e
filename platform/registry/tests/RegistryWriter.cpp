// A second program for the registry's crash and concurrency tests.
//   save <ready file>          round after round, write the whole tree "Software\Crash\Tree"
//                              (200 values, each "r<round>") in one batch, then record the
//                              round as "Completed" in "Software\Crash"; create the ready
//                              file after the first round; runs until killed
//   append <writer> <count>    write <count> values "w<writer>-<i>" into the one section
//                              "Software\Concurrent\Section", each on its own; exit 0 when
//                              every write succeeded
//   expect <key> <name> <text> exit 0 when the text value <name> of HKEY_CURRENT_USER\<key>
//                              reads <text>, 1 when it reads otherwise, 2 when it is absent
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/tests/RegistryTestKeys.h"

namespace {

using parlune::test::setText;

int save(const char* readyFile) {
    HKEY tree = 0;
    HKEY crash = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Crash\\Tree", &tree) != ERROR_SUCCESS ||
        RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Crash", &crash) != ERROR_SUCCESS)
        return 2;
    for (long round = 1;; ++round) {
        const std::string text = "r" + std::to_string(round);
        {
            RegistryBatch batch;
            for (int i = 0; i < 200; ++i)
                if (setText(tree, "V" + std::to_string(i), text) != ERROR_SUCCESS)
                    return 3;
            if (batch.commit() != ERROR_SUCCESS)
                return 4;
        }
        if (setText(crash, "Completed", std::to_string(round)) != ERROR_SUCCESS)
            return 5;
        if (round == 1)
            std::ofstream(readyFile) << "ready\n";
    }
}

int append(const std::string& writer, long count) {
    HKEY section = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Concurrent\\Section", &section) != ERROR_SUCCESS)
        return 2;
    int failures = 0;
    for (long i = 0; i < count; ++i)
        if (setText(section, "w" + writer + "-" + std::to_string(i), writer) != ERROR_SUCCESS)
            ++failures;
    RegCloseKey(section);
    return failures == 0 ? 0 : 1;
}

int expect(const std::string& keyPath, const std::string& name, const std::string& text) {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 2;
    std::string value(4096, '\0');
    DWORD size = static_cast<DWORD>(value.size());
    DWORD type = 0;
    const LONG rc = RegQueryValueEx(key, name, &type, reinterpret_cast<std::uint8_t*>(value.data()), &size);
    RegCloseKey(key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return 2;
    if (rc != ERROR_SUCCESS || type != REG_SZ || size == 0)
        return 1;
    value.resize(size - 1);
    return value == text ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "save" && argc == 3)
        return save(argv[2]);
    if (mode == "append" && argc == 4)
        return append(argv[2], std::atol(argv[3]));
    if (mode == "expect" && argc == 5)
        return expect(argv[2], argv[3], argv[4]);
    return 64;
}
