/*
 * Checks the converter between the object text format and its binary stream, in both directions.
 * It works through the string helpers ToBinary and ToText and through stream overloads that
 * convert one block per call. Fixture files located by FixtureDir must round-trip byte for byte,
 * and single property values are compared with expected bytes by wrapping them in a one-property
 * object with ValueBytes. Malformed text or binary must throw with a line or offset and write
 * nothing. Later tests cover the resource header wrapper, form file format detection, and a
 * comparison with an external Free Pascal converter when one is available.
 */
#include "core/component_stream_format.h"
#include "core/form_file.h"
#include "core/object_text.h"
#include "core/resource_header.h"
#include "core/stream.h"
#include "support/fpc_converter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qva {
namespace {

namespace fs = std::filesystem;

// CTest names the source folder; run by hand, the test looks upwards from the program for it.
fs::path FixtureDir() {
    // Location of the fixtures below a source root, tried in each candidate folder.
    const fs::path rel = "tests/core/fixtures/object_text";
    if (const char* src = std::getenv("QVA_SOURCE_DIR")) return fs::path(src) / rel;
    std::error_code ec;
    // Walks up from the folder of the running executable, resolved through the Linux /proc link;
    // on failure ec is set and the path is empty, which ends the loop at once.
    for (fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / rel)) return dir / rel;
        // The parent of a root is the root itself, so without this break the loop would never end.
        if (dir == dir.root_path()) break;
    }
    // Last resort: the folder beside this source file as recorded at compile time.
    return fs::path(__FILE__).parent_path() / "fixtures/object_text";
}

std::string ReadFile(const fs::path& p) {
    // Binary mode keeps CR LF pairs and NUL bytes exactly as they are in the files.
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& data) {
    std::ofstream f(p, std::ios::binary);
    f << data;
}

// Sorted so the fixtures run, and report, in a stable order whatever order the directory lists
// them in.
std::vector<fs::path> Fixtures() {
    std::vector<fs::path> r;
    for (const auto& e : fs::directory_iterator(FixtureDir()))
        if (e.path().extension() == ".txt") r.push_back(e.path());
    std::sort(r.begin(), r.end());
    return r;
}

std::string ToBinary(std::string_view text) {
    std::string out;
    // Converts a single block starting at offset 0 and returns where it stopped; anything after
    // that point other than white space counts as a failure.
    const size_t end = ObjectTextToBinary(text, 0, out);
    EXPECT_TRUE(OnlyWhiteSpaceFrom(text, end));
    return out;
}

std::string ToText(std::string_view binary) {
    std::string out;
    // The binary must be read completely, so the returned offset has to equal its size.
    EXPECT_EQ(ObjectBinaryToText(binary, 0, out), binary.size());
    return out;
}

// Renders bytes as spaced uppercase hex, e.g. "A\x1F" becomes "41 1F ", so a mismatch shows which
// byte differs instead of raw control characters.
std::string Hex(std::string_view s) {
    static const char* d = "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : s) {
        r += d[c >> 4];
        r += d[c & 15];
        r += ' ';
    }
    return r;
}

// The bytes of one property value: what follows "TPF0 02 'TA' 00 01 'P'".
std::string ValueBytes(const std::string& valueText) {
    const std::string bin = ToBinary("object TA\r\n  P = " + valueText + "\r\nend\r\n");
    // The explicit length 10 is needed because the literal holds a NUL byte, which would end
    // construction from a plain C string early.
    const std::string head = std::string("TPF0\x02TA\x00\x01P", 10);
    EXPECT_EQ(bin.substr(0, head.size()), head);
    // The last two bytes close the property list and the object; the value is whatever lies
    // between the head and them.
    EXPECT_EQ(bin.substr(bin.size() - 2), std::string("\0\0", 2));
    return bin.substr(head.size(), bin.size() - head.size() - 2);
}

TEST(ObjectText, FixturesRoundTripBothWays) {
    const auto fixtures = Fixtures();
    // Requiring at least four fixtures catches FixtureDir pointing at an empty or wrong folder.
    ASSERT_GE(fixtures.size(), 4u);
    for (const auto& path : fixtures) {
        SCOPED_TRACE(path.filename().string());
        const std::string text = ReadFile(path);
        const std::string binary = ToBinary(text);
        // The fixtures are in the converter's own layout, so the text comes back unchanged...
        const std::string back = ToText(binary);
        EXPECT_EQ(back, text);
        // ...and the binary stream survives a trip through text byte for byte.
        EXPECT_EQ(Hex(ToBinary(back)), Hex(binary));
    }
}

TEST(ObjectText, ValueEncodings) {
    using namespace std::string_literals;
    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"0", "\x02\x00"s},
        {"-128", "\x02\x80"s},
        {"128", "\x03\x80\x00"s},
        {"-32769", "\x04\xFF\x7F\xFF\xFF"s},
        {"$FF", "\x03\xFF\x00"s},
        {"2147483648", "\x13\x00\x00\x00\x80\x00\x00\x00\x00"s},
        {"1.5", "\x05\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\x3F"s},
        {"0.1", "\x05\xCD\xCC\xCC\xCC\xCC\xCC\xCC\xCC\xFB\x3F"s},
        {"-2", "\x02\xFE"s},
        {"-2.0", "\x05\x00\x00\x00\x00\x00\x00\x00\x80\x00\xC0"s},
        {"1e0", "\x05\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x3F"s},
        {"1.5s", "\x0F\x00\x00\xC0\x3F"s},
        {"12345c", "\x10\x39\x30\x00\x00\x00\x00\x00\x00"s},
        {"2.5c", "\x10\x02\x00\x00\x00\x00\x00\x00\x00"s},
        {"1.5d", "\x11\x00\x00\x00\x00\x00\x00\xF8\x3F"s},
        {"''", "\x06\x00"s},
        {"'it''s'", "\x06\x04it's"s},
        {"'a'#39'b'", "\x06\x03" "a'b"s},
        {"'a' +\r\n    'b'#13#$0A", "\x06\x04" "ab\r\n"s},
        {"#233", "\x06\x01\xE9"s},
        {"'x'#8364", "\x12\x02\x00\x00\x00x\x00\xAC\x20"s},
        {"#128512", "\x12\x02\x00\x00\x00\x3D\xD8\x00\xDE"s},
        {"alClient", "\x07\x08" "alClient"s},
        {"Form1.Button1", "\x07\x0D" "Form1.Button1"s},
        {"true", "\x09"s},
        {"FALSE", "\x08"s},
        {"nil", "\x0D"s},
        {"Null", "\x00"s},
        {"[]", "\x0B\x00"s},
        {"[a, b]", "\x0B\x01" "a\x01" "b\x00"s},
        {"()", "\x01\x00"s},
        {"(1 'a' (b))", "\x01\x02\x01\x06\x01" "a\x01\x07\x01" "b\x00\x00"s},
        {"{}", "\x0A\x00\x00\x00\x00"s},
        {"{ 0a0B\r\n  ff }", "\x0A\x03\x00\x00\x00\x0A\x0B\xFF"s},
        {"<>", "\x0E\x00"s},
        {"<item end item [300] A = 1 end>", "\x0E\x01\x00\x03\x2C\x01\x01\x01" "A\x02\x01\x00\x00"s},
    };
    // Each case converts the text as the only property of an object and compares just the value's
    // bytes; the set covers integer sizes, float suffixes, strings joined with + and # codes,
    // identifiers, sets, lists, binary data, and collections with and without an item index.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Hex(ValueBytes(c.text)), Hex(c.bytes));
    }
    // 256 bytes no longer fit the short string.
    EXPECT_EQ(ValueBytes("'" + std::string(256, 'x') + "'").substr(0, 5), "\x0C\x00\x01\x00\x00"s);
}

TEST(ObjectText, HeadersAndChildPositions) {
    using namespace std::string_literals;
    // Mixes inherited, inline and object headers, bracketed child positions 5 and 300, and a child
    // without a name.
    const std::string bin = ToBinary(
        "inherited A: TA [5]\r\n inline B: TB\r\n end\r\n object TC [300]\r\n end\r\nend");
    EXPECT_EQ(Hex(bin), Hex("TPF0\xF3\x02\x05\x02TA\x01" "A\x00"
                            "\xF4\x02TB\x01" "B\x00\x00"
                            "\xF2\x03\x2C\x01\x02TC\x00\x00\x00"
                            "\x00"s));
    // Converting back normalizes the layout: children are indented two spaces per level and a
    // final CRLF is added.
    EXPECT_EQ(ToText(bin),
              "inherited A: TA [5]\r\n  inline B: TB\r\n  end\r\n  object TC [300]\r\n  end\r\nend\r\n");
}

TEST(ObjectText, BinaryOnlyFormsReadAsText) {
    using namespace std::string_literals;
    // Wraps raw value bytes into a minimal stream holding one property P in an object of class TA,
    // so the reader can be fed value forms directly as bytes.
    auto object = [](const std::string& value) { return "TPF0\x02TA\x00\x01P"s + value + "\x00\x00"s; };
    struct Case {
        std::string value;
        const char* text;
    } cases[] = {
        // A 64-bit tag holding a small value, and UTF-8 text (written by later platforms).
        {"\x13\x05\x00\x00\x00\x00\x00\x00\x00"s, "5"},
        {"\x14\x06\x00\x00\x00" "a\xC3\xA9\xE2\x82\xAC"s, "'a'#233#8364"},
        {"\x14\x02\x00\x00\x00" "\xFFx"s, "#255'x'"},
        {"\x0F\x00\x00\x80\x7F"s, "INFs"},
        {"\x05\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\xFF"s, "-NAN"},
        {"\x10\x00\x00\x00\x00\x00\x00\x00\x80"s, "-9223372036854775808c"},
        {"\x12\x03\x00\x00\x00" "A\x00\x27\x00\x7F\x00"s, "'A'#39#127"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each value must come out in the converter's own text spelling, for example UTF-8 bytes
        // turned into # codes.
        EXPECT_EQ(ToText(object(c.value)), "object TA\r\n  P = "s + c.text + "\r\nend\r\n");
    }
}

TEST(ObjectText, TextLayout) {
    // One long string, a long binary block and a collection in one object show where the writer
    // breaks lines.
    const std::string text = ToText(ToBinary(
        "object A: TA\r\nL = ('" + std::string(70, 'x') + "' ('y')) B = {" + std::string(66, '1') +
        "} C = <item [2] D = 1 end>\r\nend"));
    // The 70-character string is split into 64 plus 6 joined by " +", the 66 digits into lines of
    // 64 and 2, and each opening bracket or brace starts a new indented line.
    EXPECT_EQ(text,
              "object A: TA\r\n"
              "  L = (\r\n"
              "    \r\n"
              "      '" + std::string(64, 'x') + "' +\r\n"
              "      'xxxxxx'\r\n"
              "    (\r\n"
              "      'y'))\r\n"
              "  B = {\r\n"
              "    " + std::string(64, '1') + "\r\n"
              "    11}\r\n"
              "  C = <\r\n"
              "    item [2]\r\n"
              "      D = 1\r\n"
              "    end>\r\n"
              "end\r\n");
}

TEST(ObjectText, FloatsRoundTripExactly) {
    // Shortest text that reads back to the same extended value, whatever bits it holds.
    const char* texts[] = {"0.1", "0.3", "1E-300", "123456789012345678", "9.99999999999999999E4931",
                           "3.3621031431120935063E-4932", "4.9406564584124654E-324", "1.7976931348623157E308",
                           "0.1s", "3.4028234663852886E38s", "1.401298464324817E-45s", "0.1d", "4.9E-324d"};
    // For each text: convert it, write it back as text, cut out the value between "= " and the
    // next "\r\nend", convert that again, and require the same bytes.
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const std::string bin = ValueBytes(t);
        const std::string back = ToText(std::string("TPF0\x02TA\x00\x01P", 10) + bin + std::string(2, '\0'));
        EXPECT_EQ(Hex(ValueBytes(back.substr(back.find("= ") + 2, back.find("\r\nend") - back.find("= ") - 2))),
                  Hex(bin));
    }
    // Extended values with bits beyond a double's get the extra digits they need.
    const std::string odd = std::string("TPF0\x02TA\x00\x01P\x05\x01\x00\x00\x00\x00\x00\x00\x80\xFF\x3F\x00\x00", 23);
    EXPECT_EQ(ToText(odd), "object TA\r\n  P = 1.0000000000000000001\r\nend\r\n");
    // The extra digits are enough to read back to exactly the same stream.
    EXPECT_EQ(ToBinary(ToText(odd)), odd);
}

TEST(ObjectText, StreamsConvertOneBlockAtATime) {
    // Two blocks with surrounding white space and a blank line between them.
    TStringStream in("  object A: TA\r\n  end\r\n\r\nobject B: TB\r\n  X = 1\r\nend  \r\n");
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    // 21 is the length of "  object A: TA\r\n  end": the first call stops right after "end",
    // before its line break, and the next call starts from there.
    EXPECT_EQ(in.GetPosition(), 21);
    ObjectTextToBinary(in, out);
    EXPECT_TRUE(OnlyWhiteSpaceFrom(in.DataString(), size_t(in.GetPosition())));
    // 26 bytes, given explicitly because of the NULs: two complete binary blocks appended to out
    // one after the other.
    EXPECT_EQ(Hex(out.View()), Hex(std::string("TPF0\x02TA\x01" "A\x00\x00TPF0\x02TB\x01" "B\x01X\x02\x01\x00\x00", 26)));

    out.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(out, text);
    // 11 bytes is the length of the first binary block, so each text call reads exactly one
    // object.
    EXPECT_EQ(out.GetPosition(), 11);
    ObjectBinaryToText(out, text);
    EXPECT_EQ(text.DataString(), "object A: TA\r\nend\r\nobject B: TB\r\n  X = 1\r\nend\r\n");

    // Line numbers count from the start of the stream, not from the block.
    TStringStream bad("object A: TA\r\nend\r\nobject B: TB\r\n  X =\r\n  ]\r\nend\r\n");
    TStringStream sink;
    // The first, well-formed block converts; the second fails on the fifth line of the stream.
    ObjectTextToBinary(bad, sink);
    try {
        ObjectTextToBinary(bad, sink);
        FAIL();
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Message, "Line 5: Invalid property value");
    }
    // The block that failed added nothing to sink.
    EXPECT_EQ(sink.GetSize(), 11);  // only the first block
}

TEST(ObjectText, MalformedTextFailsWithLineAndWritesNothing) {
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "Line 1: 'object', 'inherited' or 'inline' expected"},
        {"objekt A: TA\nend", "Line 1: 'object', 'inherited' or 'inline' expected"},
        {"object A:\nend", "Line 2: Identifier expected"},
        {"object A: TA\n  X 1\nend", "Line 2: '=' expected"},
        {"object A: TA\n  X = 'abc\nend", "Line 2: Unterminated string"},
        {"object A: TA\n  X = 'a' +\n  1\nend", "Line 3: String expected"},
        {"object A: TA\n  X = #\nend", "Line 2: Invalid character code"},
        {"object A: TA\n  X = #1114112\nend", "Line 2: Invalid character code"},
        {"object A: TA\n  X = 12ab\nend", "Line 2: Invalid number"},
        {"object A: TA\n  X = 99999999999999999999\nend", "Line 2: Integer out of range"},
        {"object A: TA\n  X = 1E5000\nend", "Line 2: Invalid floating point number"},
        {"object A: TA\n  X = 1E30c\nend", "Line 2: Currency value out of range"},
        {"object A: TA\n  X = {0A1}\nend", "Line 2: Invalid binary value"},
        {"object A: TA\n  X = {0G}\nend", "Line 2: Invalid binary value"},
        {"object A: TA\n  X = {00", "Line 2: '}' expected"},
        {"object A: TA\n  X = [a b]\nend", "Line 2: ',' or ']' expected"},
        {"object A: TA\n  X = (1\n", "Line 3: ')' expected"},
        {"object A: TA\n  X = <thing end>\nend", "Line 2: 'item' or '>' expected"},
        {"object A: TA\n  X = (Null)\nend", "Line 2: Null is not allowed in a list"},
        {"object A: TA\n  X = ?\nend", "Line 2: Invalid property value"},
        {"object A: TA\n  object B: TB\n  end\n  X = 1\nend", "Line 4: 'end' expected"},
        {"object A: TA [x]\nend", "Line 1: Invalid number"},
        {"object A: TA\n  X = 1\n", "Line 3: Identifier expected"},
        {"object A: TA\n  " + std::string(256, 'N') + " = 1\nend", "Line 2: Identifier too long"},
    };
    // For every case the output must stay empty after the failure, and the message must name the
    // line where parsing stopped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TStringStream in(c.text);
        TStringStream out;
        try {
            ObjectTextToBinary(in, out);
            ADD_FAILURE() << "accepted";
        } catch (const EParserError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
        EXPECT_EQ(out.GetSize(), 0);
    }
}

TEST(ObjectText, MalformedBinaryFailsAndWritesNothing) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"TPF1\x02TA\x00\x00\x00"s, "Offset 0: Invalid stream format"},
        {"TPF0\x02TA\x00"s, "Offset 8: Unexpected end of stream"},
        {"TPF0\x02TA\x00\x01P\x15\x00\x00"s, "Offset 10: Invalid value type 21"},
        {"TPF0\x02TA\x00\x01P\x0A\xFF\xFF\xFF\x7F\x00\x00"s, "Offset 15: Invalid length"},
        {"TPF0\x02TA\x00\x01P\x0C\xFF\xFF\xFF\xFF\x00\x00"s, "Offset 15: Invalid length"},
        {"TPF0\x02TA\x00\x01P\x12\x03\x00\x00\x00" "ab\x00\x00"s, "Offset 15: Invalid length"},
        {"TPF0\xF2\x06\x02TA\x00\x00\x00"s, "Offset 5: Integer expected"},
        {"TPF0\x02TA\x00\x01P\x0E\x02\x00\x00\x00"s, "Offset 13: Invalid collection item"},
    };
    // As with text, each failing binary input must leave out empty, and the message gives the byte
    // offset of the problem.
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        TStringStream in(c.bytes);
        TStringStream out;
        try {
            ObjectBinaryToText(in, out);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
        EXPECT_EQ(out.GetSize(), 0);
    }
}

TEST(ObjectText, DeepNestingIsRefusedNotOverflowed) {
    // 100000 opening brackets would exhaust the stack under unbounded recursion, so the converter
    // must refuse with an error instead.
    std::string text = "object A: TA\n  X = " + std::string(100000, '(');
    try {
        ToBinary(text);
        FAIL();
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Message, "Line 2: Nesting too deep");
    }
    std::string objects;
    // 5000 nested object headers with no end must fail too.
    for (int i = 0; i < 5000; ++i) objects += "object A: TA\n";
    EXPECT_THROW(ToBinary(objects), EParserError);
    // The same in binary: lists inside lists, and children inside children.
    std::string bin = std::string("TPF0\x02TA\x00\x01P", 10) + std::string(100000, '\x01');
    EXPECT_THROW(ToText(bin), EReadError);
    std::string nested = "TPF0";
    for (int i = 0; i < 5000; ++i) nested += std::string("\x02TA\x00\x00", 5);
    EXPECT_THROW(ToText(nested), EReadError);
    // Up to the limit nesting is fine.
    std::string deep = "object A: TA\n";
    // The outer object plus 150 nested ones gives 151 levels, closed by 151 ends; this depth must
    // convert both ways and round-trip.
    for (int i = 0; i < 150; ++i) deep += "object A: TA\n";
    for (int i = 0; i < 151; ++i) deep += "end\n";
    EXPECT_EQ(ToBinary(ToText(ToBinary(deep))), ToBinary(deep));
}

TEST(ObjectText, ResourceHeader) {
    using namespace std::string_literals;
    TStringStream text("inherited Main: TMainForm [1]\r\n  X = 1\r\nend\r\n");
    TStringStream res;
    // Writes the binary stream with a resource header in front of it.
    ObjectTextToResource(text, res);
    const std::string binary = "TPF0\xF3\x02\x01\x09TMainForm\x04Main\x01X\x02\x01\x00\x00"s;
    // The expected header carries the class name in upper case and a size built from
    // binary.size(), followed by the binary stream itself.
    EXPECT_EQ(Hex(res.DataString()),
              Hex("\xFF\x0A\x00TMAINFORM\x00\x30\x10"s + char(binary.size()) + "\x00\x00\x00"s + binary));

    res.SetPosition(0);
    // Probing for the header must not move the stream position.
    EXPECT_TRUE(HasResourceHeader(res));
    EXPECT_EQ(res.GetPosition(), 0);
    const TResourceHeader h = ReadResourceHeader(res);
    EXPECT_EQ(h.Name, "TMAINFORM");
    EXPECT_EQ(h.Flags, 0x1030);
    // The size matches the length of the binary stream that follows the header.
    EXPECT_EQ(h.Size, binary.size());

    res.SetPosition(0);
    TStringStream back;
    // Read from the start again, the header is skipped and the stream converted back to the
    // original text.
    ObjectResourceToText(res, back);
    EXPECT_EQ(back.DataString(), "inherited Main: TMainForm [1]\r\n  X = 1\r\nend\r\n");

    // Each of these malformed or truncated headers must be rejected with EReadError.
    for (const std::string& bad : {"\xFF\x0B\x00T\x00\x30\x10\x00\x00\x00\x00"s, "\xFF\x0A\x00TMAIN"s,
                                   "\xFF\x0A\x00T\x00\x30\x10\x10\x00\x00\x00TPF0"s}) {
        TStringStream in(bad);
        EXPECT_THROW(ReadResourceHeader(in), EReadError);
    }
}

TEST(FormFile, EveryFormGivesTheSameBinaryStream) {
    using namespace std::string_literals;
    const std::string text = "object Main: TMainForm\r\n  X = 1\r\nend\r\n";
    // The same text is turned into its binary and its resource form, so every accepted input form
    // can be compared with one expected stream.
    TStringStream textIn(text), binary, resource;
    ObjectTextToBinary(textIn, binary);
    // Rewinds because the first conversion moved textIn past its block.
    textIn.SetPosition(0);
    ObjectTextToResource(textIn, resource);
    struct Case {
        std::string bytes;
        TFormFileFormat format;
    } cases[] = {
        {text, TFormFileFormat::ObjectText},
        {"  \r\n" + text, TFormFileFormat::ObjectText},
        {binary.DataString(), TFormFileFormat::Binary},
        // A resource whose size stops before the file's end: the data beyond is not part of it.
        {resource.DataString() + "junk", TFormFileFormat::ResourceHeader},
    };
    // Detection must report the right form and leave the position at 0, so FormFileToBinary still
    // reads from the start.
    for (const Case& c : cases) {
        TStringStream in(c.bytes);
        EXPECT_EQ(DetectFormFileFormat(in), c.format) << c.bytes;
        EXPECT_EQ(in.GetPosition(), 0);
        TStringStream out;
        FormFileToBinary(in, out);
        EXPECT_EQ(Hex(out.DataString()), Hex(binary.DataString())) << c.bytes;
    }
    // Inputs too short to hold a binary signature are treated as text.
    for (const std::string& shortInput : {""s, "T"s, "TPF"s}) {
        TStringStream in(shortInput);
        EXPECT_EQ(DetectFormFileFormat(in), TFormFileFormat::ObjectText);
        EXPECT_EQ(in.GetPosition(), 0);
    }
    // Two bytes that begin like a resource header and then end.
    TStringStream bad("\xFF\x0B"s);
    TStringStream out;
    EXPECT_THROW(FormFileToBinary(bad, out), EReadError);
}

// Free Pascal's converter as a black box: the same text must give the same bytes, and the text it
// writes must read back (with ours) to the same stream. Its text layout differs (20-digit floats,
// closing brackets on their own lines) and is compared through the binary form.
TEST(ObjectText, AgreesWithFreePascal) {
    std::string why;
    // FpcConverter returns an empty path when no converter is usable, with the reason in why.
    const std::string fpc = test::FpcConverter(&why);
    if (fpc.empty()) GTEST_SKIP() << why;
    // The folder name carries the process id, so concurrent test runs do not share files.
    const fs::path dir = fs::temp_directory_path() / ("qva_objtext_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Free Pascal reads no s/c/d float suffixes, no collection item index and no nameless child
    // position, and stores #128..#255 as UTF-16; those fixtures are left out here.
    int compared = 0;
    for (const auto& path : Fixtures()) {
        // values.txt holds the forms Free Pascal does not read, as listed in the comment above.
        if (path.filename() == "values.txt") continue;
        SCOPED_TRACE(path.filename().string());
        const std::string text = ReadFile(path);
        const std::string ours = ToBinary(text);
        std::string err;
        ASSERT_EQ(test::RunFpcConverter(fpc, "txt2bin", path.string(), (dir / "fpc.bin").string(), 1, &err), 0) << err;
        // The same text must give the same bytes from both converters.
        EXPECT_EQ(Hex(ReadFile(dir / "fpc.bin")), Hex(ours));

        WriteFile(dir / "ours.bin", ours);
        ASSERT_EQ(test::RunFpcConverter(fpc, "bin2txt", (dir / "ours.bin").string(), (dir / "fpc.txt").string(), 1, &err), 0) << err;
        // Free Pascal's text of our binary must read back, with our parser, to the same bytes; its
        // layout differs, so the texts are not compared directly.
        EXPECT_EQ(Hex(ToBinary(ReadFile(dir / "fpc.txt"))), Hex(ours));
        ++compared;
    }
    // Every value form both sides read, with floats that need all 64 mantissa bits.
    const std::string common =
        "object A: TA\r\n  I = -129\r\n  J = 5000000000\r\n  F = 0.1\r\n  G = -12345.678\r\n  H = 1E-300\r\n"
        "  K = 1E4000\r\n  S = 'caf\xE9 '#39'x'#13\r\n  W = 'a'#1234\r\n  B = {00FF}\r\n  E = [a, b]\r\n"
        "  N = nil\r\n  T = True\r\n  D.P = alClient\r\n  L = (\r\n    1\r\n    'x')\r\n"
        "  C = <\r\n    item\r\n      V = 1\r\n    end>\r\n  inherited X: TX [1]\r\n  end\r\nend\r\n";
    WriteFile(dir / "common.txt", common);
    std::string err;
    ASSERT_EQ(test::RunFpcConverter(fpc, "txt2bin", (dir / "common.txt").string(), (dir / "fpc.bin").string(), 1, &err), 0) << err;
    EXPECT_EQ(Hex(ReadFile(dir / "fpc.bin")), Hex(ToBinary(common)));
    ASSERT_EQ(test::RunFpcConverter(fpc, "bin2txt", (dir / "fpc.bin").string(), (dir / "fpc.txt").string(), 1, &err), 0) << err;
    EXPECT_EQ(Hex(ToBinary(ReadFile(dir / "fpc.txt"))), Hex(ToBinary(common)));
    // At least three fixtures must really have been compared, so skipping cannot silently empty
    // the loop.
    EXPECT_GE(compared, 3);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qva
