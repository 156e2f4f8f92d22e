// Lists of objects for the GIF picture: a plain list of object references and a list
// that owns its objects and frees them, in index order, in Clear and when it is freed.
// Frames of a picture and the extension blocks of a frame being read live in owned lists.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/sysutils/Exceptions.h"

// An index outside a list, or a colour index outside a colour table.
class EListError : public Exception { using Exception::Exception; };

// The class library's list of references: indexed access with a range check, nothing
// owned. A slot may hold nullptr.
template <typename T>
class TQKObjectList {
public:
    TQKObjectList() = default;
    TQKObjectList(const TQKObjectList&) = delete;
    TQKObjectList& operator=(const TQKObjectList&) = delete;
    virtual ~TQKObjectList() = default;

    int Count() const { return static_cast<int>(m_items.size()); }
    int Add(T* item) {
        m_items.push_back(item);
        return Count() - 1;
    }
    T* GetItem(int index) const { return m_items[checked(index)]; }
    void SetItem(int index, T* item) { m_items[checked(index)] = item; }
    // Takes the slot out of the list; the object is not freed.
    void Delete(int index) { m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(checked(index))); }
    // Empties the list without freeing anything, as the plain list's own Clear does.
    void ClearReferences() { m_items.clear(); }

    // Frees the object at the index and leaves nullptr in its slot, so a later Clear or
    // the owned list's destructor cannot free it a second time.
    void FreeItem(int index) {
        T* item = std::exchange(m_items[checked(index)], nullptr);
        delete item;
    }

protected:
    std::size_t checked(int index) const {
        if (index < 0 || index >= Count())
            throw EListError("List index out of bounds (" + std::to_string(index) + ")");
        return static_cast<std::size_t>(index);
    }
    std::vector<T*> m_items;
};

// Owns every object in it. Single items taken out through Delete or SetItem are not
// freed; only Clear and the destructor free.
template <typename T>
class TQKOwnedObjectList : public TQKObjectList<T> {
public:
    TQKOwnedObjectList() = default;
    ~TQKOwnedObjectList() override { Clear(); }

    // Frees the objects from index 0 upward (nullptr slots are passed over), then empties
    // the list. Each slot is emptied before its object is freed: an object whose
    // destructor reaches back into the list finds no dangling reference.
    void Clear() {
        for (std::size_t i = 0; i < this->m_items.size(); ++i) {
            T* item = std::exchange(this->m_items[i], nullptr);
            delete item;
        }
        this->m_items.clear();
    }

    // Appends an object the list then owns; when the append itself fails the object is
    // freed, so no caller leaks it.
    int AddOwned(T* item) {
        try {
            return this->Add(item);
        } catch (...) {
            delete item;
            throw;
        }
    }
};
