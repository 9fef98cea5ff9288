// CArray and CStringArray: growable arrays with the class library's growth rule.
//
// With a growth step of 0 the room grows by one eighth of the current size,
// at least 4 and at most 1024 elements, and the first element after the
// array was emptied gets room for exactly one: 1, 5, 9, ..., 37, 41, 46, 51, 57.
#pragma once

#include "AfxException.h"
#include "CString.h"

#include <climits>
#include <cstddef>
#include <new>
#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    CArray() noexcept = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    ~CArray() { RemoveAll(); }

    int GetSize() const noexcept { return m_nSize; }
    int GetCount() const noexcept { return m_nSize; }
    bool IsEmpty() const noexcept { return m_nSize == 0; }
    // Room for elements, as the growth rule set it.
    int GetAllocSize() const noexcept { return m_nMaxSize; }

    const TYPE& GetAt(int index) const { return m_pData[checked(index)]; }
    TYPE& GetAt(int index) { return m_pData[checked(index)]; }
    void SetAt(int index, ARG_TYPE element) { m_pData[checked(index)] = element; }
    const TYPE& operator[](int index) const { return GetAt(index); }
    TYPE& operator[](int index) { return GetAt(index); }

    // A negative growBy keeps the current step.
    void SetSize(int newSize, int growBy = -1);
    // Grows the array to index + 1 when needed, then assigns.
    void SetAtGrow(int index, ARG_TYPE element);
    int Add(ARG_TYPE element) {
        int index = m_nSize;
        SetAtGrow(index, element);
        return index;
    }
    void RemoveAll() noexcept;

private:
    int checked(int index) const {
        if (index < 0 || index >= m_nSize) AfxThrowInvalidArgException();
        return index;
    }
    static TYPE* allocate(int count) {
        void* block = ::operator new(sizeof(TYPE) * static_cast<std::size_t>(count), std::nothrow);
        if (block == nullptr) AfxThrowMemoryException();
        return static_cast<TYPE*>(block);
    }

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(int newSize, int growBy) {
    if (newSize < 0) AfxThrowInvalidArgException();
    if (growBy >= 0) m_nGrowBy = growBy;
    if (newSize == 0) {
        RemoveAll();
        return;
    }
    if (m_pData == nullptr) {
        int room = newSize > m_nGrowBy ? newSize : m_nGrowBy;
        m_pData = allocate(room);
        for (int i = 0; i < newSize; ++i) new (&m_pData[i]) TYPE();
        m_nSize = newSize;
        m_nMaxSize = room;
        return;
    }
    if (newSize <= m_nMaxSize) {
        for (int i = m_nSize; i < newSize; ++i) new (&m_pData[i]) TYPE();
        for (int i = newSize; i < m_nSize; ++i) m_pData[i].~TYPE();
        m_nSize = newSize;
        return;
    }
    int step = m_nGrowBy;
    if (step == 0) {
        step = m_nSize / 8;
        step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
    }
    // Counted wide: near INT_MAX the step would overflow an int.
    long long stepped = static_cast<long long>(m_nMaxSize) + step;
    int room = newSize > stepped ? newSize : static_cast<int>(stepped > INT_MAX ? INT_MAX : stepped);
    // Build the new block completely before the old one is touched, so a
    // failure leaves the array as it was.
    TYPE* fresh = allocate(room);
    int built = 0;
    try {
        for (; built < newSize; ++built) {
            if (built < m_nSize)
                new (&fresh[built]) TYPE(std::move_if_noexcept(m_pData[built]));
            else
                new (&fresh[built]) TYPE();
        }
    } catch (...) {
        for (int i = 0; i < built; ++i) fresh[i].~TYPE();
        ::operator delete(fresh);
        throw;
    }
    for (int i = 0; i < m_nSize; ++i) m_pData[i].~TYPE();
    ::operator delete(m_pData);
    m_pData = fresh;
    m_nSize = newSize;
    m_nMaxSize = room;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int index, ARG_TYPE element) {
    if (index < 0) AfxThrowInvalidArgException();
    // index + 1 elements do not fit an int count.
    if (index == INT_MAX) AfxThrowMemoryException();
    if (index >= m_nSize) {
        // element may live in this array; keep a copy across the move.
        TYPE copy(element);
        SetSize(index + 1);
        m_pData[index] = std::move(copy);
        return;
    }
    m_pData[index] = element;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAll() noexcept {
    for (int i = 0; i < m_nSize; ++i) m_pData[i].~TYPE();
    ::operator delete(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
}

class CStringArray : public CArray<CString, const CString&> {};
