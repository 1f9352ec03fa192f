// The readable source of a title and the checks made before it is built (qvatool build-title).
//
// A source is either one file of object text holding a TMVTitle, or a folder with one file per
// topic ("*.topic", in order of their names) and, optionally, "title.txt": the object text of a
// TMVTitle whose own properties (caption, font, pop-up colour) the built title takes. Topic files
// are UTF-8 text, converted to the title's code page (from its Charset) when read:
//
//   Context: _1_EN_Catalog
//   Title: Catalogue
//   TopicData: object _1_EN_Catalog: TTopicInfo end
//   Popup: no
//   Color: clWhite
//   --- NSR
//   markup of the non-scrolling region
//   --- Body
//   markup of the body
//
// docs/title-format.md describes both forms and the markup.
#pragma once

#include "browsing/mv_title.h"
#include "core/codepage.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

// One topic file's text into the topic. Failures name the file and line: "%s:%d: %s".
void ParseTopicSource(std::string_view text, TMVTopic& topic, const std::string& fileName, TCodePage codePage);

// A source file or folder (paths of the virtual drives) into a title.
std::unique_ptr<TMVTitle> ReadTitleSource(const std::string& path);

// What is wrong with a title, one message a problem: an empty or repeated context string, a jump
// that names no topic, a markup token that does not read, and, with a picture folder given, a
// picture that is not there.
std::vector<std::string> CheckTitle(const TMVTitle& title, const std::string& pictureFolder = {});

}  // namespace qva
