#pragma once
// Apple XML property lists (the format of sprite-sheet descriptions): <dict> with
// alternating <key>/value children, <array>, <string>, <integer>, <real>, <true/>,
// <false/>, <data> (base64), <date>. A malformed document gives a null Value; an element
// of unknown type inside a container reads as null, a <dict> key with no value after it is
// dropped, and so is a value with no key before it. Elements nested deeper than the XML
// reader allows (100 levels) make the document malformed.

#include <string>
#include <string_view>

#include "engine/Value.h"

namespace eng {

// The root value of the document: the first element inside <plist>, or the document's
// first element itself when it is a value element.
Value parsePlist(std::string_view text);
// Through FileUtils (search paths); a missing file gives a null Value.
Value parsePlistFile(const std::string& filename);

}  // namespace eng
