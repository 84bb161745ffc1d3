/*
 * Turns property-list XML into a tree of Values. The text is parsed into a document, an outer
 * plist element is stepped over, and one recursive reader maps each element to a Value by its
 * name, calling itself for the contents of dictionaries and arrays. Failures are reported as a
 * null Value, not by an exception or an error code.
 */
#include "engine/Plist.h"

#include <tinyxml2.h>

#include <cstring>

#include "engine/Codecs.h"
#include "engine/FileUtils.h"

namespace eng {

namespace {

// The root counts as depth 0, so depth 256 is still read and anything below it becomes null.
constexpr int kMaxDepth = 256;

// GetText gives null for an element without leading text, such as an empty string element; this
// turns it into "". The pointer belongs to the document and is valid only as long as that lives.
const char* textOf(const tinyxml2::XMLElement* e) {
    const char* t = e->GetText();
    return t ? t : "";
}

bool named(const tinyxml2::XMLElement* e, const char* name) {
    return std::strcmp(e->Name(), name) == 0;
}

Value readValue(const tinyxml2::XMLElement* e, int depth) {
    if (depth > kMaxDepth) return {};
    if (named(e, "dict")) {
        ValueMap dict;
        const tinyxml2::XMLElement* child = e->FirstChildElement();
        while (child) {
            if (!named(child, "key")) {  // a value without a key: skip it
                child = child->NextSiblingElement();
                continue;
            }
            std::string key = textOf(child);
            const tinyxml2::XMLElement* value = child->NextSiblingElement();
            if (!value) break;
            if (named(value, "key")) {  // two keys in a row: the first has no value
                // The second key is taken up as the current one. For key a, key b, integer 1, the
                // result holds only b = 1.
                child = value;
                continue;
            }
            dict.set(key, readValue(value, depth + 1));
            child = value->NextSiblingElement();
        }
        return Value(std::move(dict));
    }
    if (named(e, "array")) {
        ValueVector array;
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            // An unknown element still takes its place as null, so later items keep their indices.
            array.push_back(readValue(c, depth + 1));
        }
        return Value(std::move(array));
    }
    if (named(e, "string")) return Value(std::string(textOf(e)));
    if (named(e, "integer")) {
        std::int64_t i = Value(std::string(textOf(e))).asInt64();
        return Value(i);
    }
    if (named(e, "real")) return Value(Value(std::string(textOf(e))).asDouble());
    if (named(e, "true")) return Value(true);
    if (named(e, "false")) return Value(false);
    if (named(e, "data")) return Value(base64Decode(textOf(e)));
    if (named(e, "date")) return Value::date(textOf(e));
    return {};
}

}  // namespace

Value parsePlist(std::string_view text) {
    if (text.empty()) return {};
    tinyxml2::XMLDocument doc;
    // The size is passed along because a string_view need not end in a null character.
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return {};
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) return {};
    if (named(root, "plist")) {
        // Only the first element inside the wrapper is read; further siblings are ignored.
        root = root->FirstChildElement();
        if (!root) return {};
    }
    return readValue(root, 0);
}

Value parsePlistFile(const std::string& filename) {
    return parsePlist(FileUtils::getInstance().getStringFromFile(filename));
}

}  // namespace eng
