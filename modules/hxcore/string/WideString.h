#pragma once

#include <cstdint>

// Owning UTF-16 text. The stored text always ends with a 0 unit at index length; storage only grows
// and is released by the destructor or when an empty value is assigned.
class WideString {
public:
    WideString() = default;
    WideString(const char* utf8);
    WideString(const char16_t* text);
    WideString(const WideString& other);
    ~WideString();

    WideString& operator=(const WideString& other);
    WideString& operator=(const char* utf8);
    WideString& operator=(const char16_t* text);

    void Assign(const WideString& other);
    void Assign(const char* utf8);
    void Assign(const char16_t* text);
    // Takes exactly count units; the text needs no terminator.
    void Assign(const char16_t* text, uint32_t count);

    const char16_t* GetBuffer() const { return mData; }
    uint32_t GetLength() const { return mLength; }

    // Allocates length + 1 bytes (the caller deletes them as an array) holding the UTF-8 form and a NUL;
    // returns the byte count without the NUL.
    uint32_t ToUTF8Alloc(char** out) const;
    // Writes the UTF-8 form and a NUL into buffer of capacity bytes. A form that does not fit is cut at a
    // character boundary. Returns the bytes written without the NUL.
    uint32_t ToUTF8(char* buffer, uint32_t capacity) const;

    bool operator==(const WideString& other) const;
    bool operator!=(const WideString& other) const { return !(*this == other); }

    // Puts to in place of every from.
    void Replace(char16_t from, char16_t to);
    // Reverses the two bytes of every unit; 0 when there is no storage.
    int ByteSwap();
    // Makes room for n units; the text is discarded when the storage has to be replaced.
    void Reserve(uint32_t n);

private:
    void Release();
    // Makes sure n units fit (old text discarded when it has to grow) and sets the length to n.
    void Prepare(uint32_t n);

    char16_t* mData = nullptr;
    uint32_t mCapacity = 0;
    uint32_t mLength = 0;
};

// Non-owning view of UTF-16 text.
class WideStringRef {
public:
    WideStringRef() = default;
    WideStringRef(const WideString& text) { Set(text); }
    WideStringRef(const char16_t* text) { Set(text); }

    void Set(const WideString& text);
    void Set(const char16_t* text);

    const char16_t* GetBuffer() const { return mData; }
    uint32_t GetLength() const { return mLength; }

private:
    const char16_t* mData = nullptr;
    uint32_t mLength = 0;
};
