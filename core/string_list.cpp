/*
 * TStrings builds the shared list operations (line text, delimited text, name=value lookup,
 * search, exchange, move, assignment and streaming) on the virtual Count, Get, Put, Insert,
 * Delete, GetObject and PutObject, so a subclass supplies only storage. TStringList keeps string
 * and object pairs in one vector and adds sorting, binary search and a duplicate policy. Each of
 * its mutators calls Changed, which raises OnChange only while no update is open; the outermost
 * EndUpdate raises it once instead. A sorted list refuses Put and positional inserts, and its Add
 * places the string where Find says.
 */
#include "core/string_list.h"

#include "core/format.h"
#include "core/published.h"
#include "core/scope_guard.h"
#include "core/stream.h"
#include "core/strings.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_CLASS(TStrings) {}

void TStrings::Error(const char* msg, int data) const { throw EStringListError(Format(msg, data)); }

// The object is read first because Delete drops it; reinserting at the same index keeps the line's
// place and its object.
void TStrings::Put(int index, const std::string& s) {
    TObject* o = GetObject(index);
    Delete(index);
    InsertObject(index, s, o);
}

void TStrings::InsertObject(int index, const std::string& s, TObject* object) {
    Insert(index, s);
    PutObject(index, object);
}

int TStrings::Add(const std::string& s) {
    const int i = Count();
    Insert(i, s);
    return i;
}

int TStrings::AddObject(const std::string& s, TObject* object) {
    const int i = Add(s);
    PutObject(i, object);
    return i;
}

void TStrings::AddStrings(const TStrings& other) {
    for (int i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.GetObject(i));
}

int TStrings::CompareStrings(std::string_view a, std::string_view b) const { return CompareText(a, b); }

int TStrings::IndexOf(std::string_view s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

// The name is the text before the first '=', so "a=b=c" has name a; lines without '=' never match.
int TStrings::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string s = Get(i);
        const size_t p = s.find('=');
        if (p != std::string::npos && CompareStrings(std::string_view(s).substr(0, p), name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

// Both sides are copied before any write, since the first Put overwrites what the second needs;
// each PutObject then moves the objects along with their strings.
void TStrings::Exchange(int a, int b) {
    const std::string sa = Get(a), sb = Get(b);
    TObject* oa = GetObject(a);
    TObject* ob = GetObject(b);
    Put(a, sb);
    PutObject(a, ob);
    Put(b, sa);
    PutObject(b, oa);
}

// The target index counts in the list after removal: Move(0, 2) on a, b, c deletes a to leave b,
// c, then inserts at 2, giving b, c, a.
void TStrings::Move(int from, int to) {
    if (from == to) return;
    const std::string s = Get(from);
    TObject* o = GetObject(from);
    Delete(from);
    InsertObject(to, s, o);
}

void TStrings::BeginUpdate() {
    if (updateCount_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
    if (updateCount_ <= 0) return;
    if (--updateCount_ == 0) SetUpdateState(false);
}

// Every line, the last included, is followed by CR LF: a, b gives "a\r\nb\r\n"; an empty list
// gives an empty string.
std::string TStrings::Text() const {
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        r += Get(i);
        r += "\r\n";
    }
    return r;
}

void TStrings::SetText(std::string_view text) {
    BeginUpdate();
    TScopeExit endUpdate([&] { EndUpdate(); });
    Clear();
    size_t p = 0;
    // A line ends at CR, LF or CR LF, and a trailing break makes no extra line: "a\r\nb\n\nc"
    // gives a, b, "", c, while "a\r\n" gives only a. An empty text leaves the list empty.
    while (p < text.size()) {
        const size_t start = p;
        while (p < text.size() && text[p] != '\r' && text[p] != '\n') ++p;
        Add(std::string(text.substr(start, p - start)));
        if (p < text.size() && text[p] == '\r') ++p;
        if (p < text.size() && text[p] == '\n') ++p;
    }
}

std::string TStrings::DelimitedText() const {
    // One empty line is written as two quote characters so that it differs from an empty list,
    // which gives an empty string.
    if (Count() == 1 && Get(0).empty()) return std::string(2, QuoteChar);
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        std::string s = Get(i);
        // Any byte up to space, the quote character or the delimiter forces quoting with inner
        // quotes doubled: lines `a b` and `c` give `"a b",c` with the default characters.
        const bool needsQuotes = std::any_of(s.begin(), s.end(), [&](char ch) {
            return static_cast<unsigned char>(ch) <= ' ' || ch == QuoteChar || ch == Delimiter;
        });
        if (needsQuotes) s = QuotedStr(s, QuoteChar);
        if (i > 0) r += Delimiter;
        r += s;
    }
    return r;
}

void TStrings::SetDelimitedText(std::string_view text) {
    auto blank = [](char ch) { return ch != 0 && static_cast<unsigned char>(ch) <= ' '; };
    BeginUpdate();
    TScopeExit endUpdate([&] { EndUpdate(); });
    Clear();
    size_t p = 0;
    const size_t n = text.size();
    while (p < n && blank(text[p])) ++p;
    while (p < n) {
        std::string s;
        // Inside quotes a doubled quote stands for one quote, delimiters and blanks are kept, and
        // the closing quote ends the item; an unclosed quote runs to the end of the text.
        if (text[p] == QuoteChar) {
            ++p;
            while (p < n) {
                if (text[p] == QuoteChar) {
                    if (p + 1 < n && text[p + 1] == QuoteChar) {
                        s += QuoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += text[p++];
            }
        } else {
            const size_t start = p;
            while (p < n && static_cast<unsigned char>(text[p]) > ' ' && text[p] != Delimiter) ++p;
            s.assign(text.substr(start, p - start));
        }
        Add(s);
        while (p < n && blank(text[p])) ++p;
        // A delimiter that ends the text adds a trailing empty item, and adjacent delimiters give
        // an empty one between: "a,,b" gives a, "", b, and `a, "x,y" ,` gives a, x,y and "".
        if (p < n && text[p] == Delimiter) {
            if (p + 1 >= n) Add("");
            do
                ++p;
            while (p < n && blank(text[p]));
        }
    }
}

// Swaps in comma and double quote on the const object for the one call, then puts the caller's
// characters back.
std::string TStrings::CommaText() const {
    TStrings& self = const_cast<TStrings&>(*this);
    const char d = self.Delimiter, q = self.QuoteChar;
    self.Delimiter = ',';
    self.QuoteChar = '"';
    std::string r = DelimitedText();
    self.Delimiter = d;
    self.QuoteChar = q;
    return r;
}

void TStrings::SetCommaText(std::string_view text) {
    const char d = Delimiter, q = QuoteChar;
    Delimiter = ',';
    QuoteChar = '"';
    TScopeExit restore([&] {
        Delimiter = d;
        QuoteChar = q;
    });
    SetDelimitedText(text);
}

std::string TStrings::Names(int index) const {
    const std::string s = Get(index);
    const size_t p = s.find('=');
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::Values(std::string_view name) const {
    const int i = IndexOfName(name);
    if (i < 0) return {};
    const std::string s = Get(i);
    // IndexOfName matches only lines holding '=', so find cannot give npos here and the value is
    // everything after the first '='.
    return s.substr(s.find('=') + 1);
}

std::string TStrings::ValueFromIndex(int index) const {
    const std::string s = Get(index);
    const size_t p = s.find('=');
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// The name matches through CompareStrings and the line is rewritten whole, so the given spelling
// replaces the old one. A new name is first appended as an empty line and then filled by Put; an
// empty value deletes the line if present and otherwise does nothing.
void TStrings::SetValue(std::string_view name, const std::string& value) {
    int i = IndexOfName(name);
    if (!value.empty()) {
        if (i < 0) i = Add("");
        Put(i, std::string(name) + "=" + value);
    } else if (i >= 0) {
        Delete(i);
    }
}

void TStrings::Assign(const TPersistent* source) {
    if (auto* src = dynamic_cast<const TStrings*>(source)) {
        // Assigning a list to itself returns at once; otherwise Clear would empty the source
        // before the copy.
        if (src == this) return;
        BeginUpdate();
        {
            TScopeExit endUpdate([&] { EndUpdate(); });
            Clear();
            AddStrings(*src);
        }
        return;
    }
    TPersistent::Assign(source);
}

bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

void TStrings::LoadFromStream(TStream& stream) { SetText(stream.ReadToEnd()); }

void TStrings::SaveToStream(TStream& stream) const { stream.WriteBuffer(Text()); }

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> v;
    v.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) v.push_back(Get(i));
    return v;
}


QVA_DEFINE_CLASS(TStringList) {}

TStringList::TStringList(std::initializer_list<std::string> lines) {
    for (const auto& s : lines) Add(s);
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) Error("List index out of bounds (%d)", index);
}

// Only the end of the outermost update reports; updateCount_ is already 0 there, so Changed raises
// OnChange once for everything done inside the update.
void TStringList::SetUpdateState(bool updating) {
    if (!updating) Changed();
}

void TStringList::Changed() {
    if (updateCount_ == 0 && OnChange) OnChange(this);
}

std::string TStringList::Get(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].s;
}

void TStringList::Put(int index, const std::string& s) {
    if (sorted_) Error("Operation not allowed on sorted list", 0);
    CheckIndex(index);
    items_[static_cast<size_t>(index)].s = s;
    Changed();
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].o;
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    items_[static_cast<size_t>(index)].o = object;
    Changed();
}

void TStringList::Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const std::string& s, TObject* object) {
    if (sorted_) Error("Operation not allowed on sorted list", 0);
    if (index < 0 || index > Count()) Error("List index out of bounds (%d)", index);
    items_.insert(items_.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
    Changed();
}

// Clearing an empty list returns before Changed, so it raises no OnChange.
void TStringList::Clear() {
    if (items_.empty()) return;
    items_.clear();
    Changed();
}

// Unsorted lists append. Sorted lists take the position from Find: dupIgnore returns the existing
// index without adding, dupError raises, dupAccept inserts before the equal items. The new item
// has no object.
int TStringList::Add(const std::string& s) {
    if (!sorted_) {
        items_.push_back(Item{s, nullptr});
        Changed();
        return Count() - 1;
    }
    int index;
    if (Find(s, index)) {
        switch (duplicates_) {
            case dupIgnore:
                return index;
            case dupError:
                Error("String list does not allow duplicates", 0);
            case dupAccept:
                break;
        }
    }
    items_.insert(items_.begin() + index, Item{s, nullptr});
    Changed();
    return index;
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    // Case-sensitive mode compares raw bytes, so "B" sorts before "a"; otherwise ASCII case is
    // ignored.
    if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return CompareText(a, b);
}

// Expects items ordered by CompareStrings. A match without dupAccept sets lo = mid above hi,
// ending at that match; with dupAccept the search keeps narrowing left to the first equal item: a,
// b, b, c and "b" gives mid 1 equal, hi 0; mid 0 less, lo 1; index 1. When absent, index is the
// insertion point: "bb" in a, c gives 1.
bool TStringList::Find(std::string_view s, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(items_[static_cast<size_t>(mid)].s, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (duplicates_ != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TStringList::IndexOf(std::string_view s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

// stable_sort keeps equal strings in their current relative order; it sorts whatever sorted_ says
// and always reports a change.
void TStringList::Sort() {
    std::stable_sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) { return CompareStrings(a.s, b.s) < 0; });
    Changed();
}

// The items stay in place while sorting, so the positions passed to compare keep naming the same
// items; the permutation is applied only at the end, and sorted_ is left as is.
void TStringList::CustomSort(const std::function<int(TStringList&, int, int)>& compare) {
    // Sort an index permutation through the caller's comparison of positions, then apply it.
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order) sorted.push_back(items_[static_cast<size_t>(i)]);
    items_ = std::move(sorted);
    Changed();
}

void TStringList::SetSorted(bool on) {
    if (on == sorted_) return;
    if (on) Sort();
    sorted_ = on;
}

// The order depends on the comparison, so a sorted list is re-sorted under the new case rule.
void TStringList::SetCaseSensitive(bool on) {
    if (on == caseSensitive_) return;
    caseSensitive_ = on;
    if (sorted_) Sort();
}

}  // namespace qva
