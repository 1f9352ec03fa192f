// TStrings, the abstract list of strings with attached objects, and TStringList that stores them.
#pragma once

#include "core/event.h"
#include "core/persistent.h"
#include "platform/exceptions.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of strings each with an attached object (not owned). Lines of Text end with CR LF.
class TStrings : public TPersistent {
    QVA_CLASS(TStrings, TPersistent)
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Put(int index, const std::string& s);
    virtual TObject* GetObject(int index) const { return nullptr; }
    virtual void PutObject(int index, TObject* object) {}
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void InsertObject(int index, const std::string& s, TObject* object);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int Add(const std::string& s);
    int AddObject(const std::string& s, TObject* object);
    void AddStrings(const TStrings& other);
    virtual int IndexOf(std::string_view s) const;
    int IndexOfName(std::string_view name) const;
    int IndexOfObject(const TObject* object) const;
    void Exchange(int a, int b);
    void Move(int from, int to);

    std::string Strings(int index) const { return Get(index); }
    std::string operator[](int index) const { return Get(index); }
    TObject* Objects(int index) const { return GetObject(index); }

    std::string Text() const;
    void SetText(std::string_view text);
    std::string CommaText() const;
    void SetCommaText(std::string_view text);
    char Delimiter = ',';
    char QuoteChar = '"';
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);

    // name=value lines.
    std::string Names(int index) const;
    std::string Values(std::string_view name) const;
    // An empty value removes the line.
    void SetValue(std::string_view name, const std::string& value);
    std::string ValueFromIndex(int index) const;

    // Changes made between the outermost BeginUpdate and its EndUpdate are reported once, at
    // the end, as the platform's lists do: owners that fill a list inside an update (a form file
    // being read, SetText, Assign) still hear that it changed.
    void BeginUpdate();
    void EndUpdate();

    void Assign(const TPersistent* source) override;
    bool Equals(const TStrings& other) const;
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    std::vector<std::string> ToVector() const;

    // Name comparisons honour this (TStringList's CaseSensitive; plain lists ignore case).
    virtual int CompareStrings(std::string_view a, std::string_view b) const;

    // Streams the lines as the "Strings" property: a list of string values.
    void DefineProperties(TFiler& filer) override;

protected:
    [[noreturn]] void Error(const char* msg, int data) const;
    // Called when the outermost update begins (true) and ends (false).
    virtual void SetUpdateState(bool /*updating*/) {}
    int updateCount_ = 0;
};

class TStringList : public TStrings {
    QVA_CLASS(TStringList, TStrings)
    TStringList() = default;
    TStringList(std::initializer_list<std::string> lines);

    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    void Insert(int index, const std::string& s) override;
    void InsertObject(int index, const std::string& s, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    int Add(const std::string& s) override;
    int IndexOf(std::string_view s) const override;
    // Binary search of a sorted list; true when found, `index` is the place either way.
    bool Find(std::string_view s, int& index) const;
    void Sort();
    void CustomSort(const std::function<int(TStringList&, int, int)>& compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool on);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool on);
    int CompareStrings(std::string_view a, std::string_view b) const override;

    TNotifyEvent OnChange;

protected:
    void Changed();
    void SetUpdateState(bool updating) override;

private:
    void CheckIndex(int index) const;
    struct Item {
        std::string s;
        TObject* o = nullptr;
    };
    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = dupIgnore;
};

}  // namespace qva
