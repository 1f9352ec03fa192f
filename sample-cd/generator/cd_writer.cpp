/*
 * Writes the CD's files under root_: raw bytes, pictures as palette BMPs, and forms converted from
 * UTF-8 object text to binary resources, packed on request. Every file goes through WriteFile,
 * which maps paths with "\" onto folders below root_.
 */
#include "cd_writer.h"

#include "core/resource_header.h"
#include "core/stream.h"
#include "platform/exceptions.h"
#include "runtime/compressed_stream.h"
#include "runtime/pkware_codec.h"
#include "ui/graphics/palette_quantizer.h"

#include <fstream>
#include <sstream>

namespace samplecd {

using namespace qva;

std::string ReadHostFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Exception("Cannot read " + file.string());
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void TCdWriter::WriteFile(const std::string& path, const std::string& bytes) {
    std::string relative = path;
    for (char& ch : relative)
        if (ch == '\\') ch = '/';
    const std::filesystem::path file = root_ / relative;
    // Missing folders are created first. A failed open shows up in the stream state checked after
    // the write.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw Exception("Cannot write " + file.string());
}

void TCdWriter::WriteBmp(const std::string& path, TBitmap& picture) {
    // The palette is chosen from the true-colour pixels before the bitmap drops to 8 bits.
    picture.SetPalette(QuantizePalette(picture.Surface()));
    picture.SetPixelFormat(pf8bit);
    TStringStream file;
    picture.SaveToStream(file);
    WriteFile(path, file.DataString());
}

void TCdWriter::WriteForm(const std::string& path, const std::string& utf8Text, TCodePage cp, bool packed) {
    TStringStream text(Utf8ToCodePage(utf8Text, cp)), form;
    try {
        ObjectTextToResource(text, form);
    } catch (Exception& e) {
        // The message gains the form's path, so an error in the text shows which file it came
        // from.
        e.Message = path + ": " + e.Message;
        throw;
    }
    if (!packed) {
        WriteFile(path, form.DataString());
        return;
    }
    // Always the container, however small the form: the CD is to show both kinds.
    TStringStream container;
    container.WriteBuffer(kCompressedSignature, sizeof kCompressedSignature);
    // Rewound because the conversion left the position at the end of the resource.
    form.SetPosition(0);
    ImplodeStream(form, container, CMP_BINARY, 4096);
    WriteFile(path, container.DataString());
}

}  // namespace samplecd
