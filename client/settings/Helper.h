#pragma once
// Records as XML text, in the form the settings store keeps:
//
//   <?xml version="1.0" encoding="utf-16"?>
//   <SaveState xmlns:xsd="http://www.w3.org/2001/XMLSchema"
//   xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
//     <isConfrimLaw>false</isConfrimLaw>
//     <facebookCode />
//     <qualityIndex>-1</qualityIndex>
//     <soundsValue>1</soundsValue>
//     ...
//   </SaveState>
//
// One child per field, in field order, indented by two spaces; lines end in LF
// (the reader takes CRLF as well) and the text has no final line break.
// Booleans are "true"/"false", ints decimal, floats their shortest round-trip
// form ("0.35", "1"; "INF", "-INF", "NaN" for non-finite values), texts
// escaped (&amp; &lt; &gt;, and control characters as &#xN;), an empty text as
// an empty element. (The declaration names the encoding of the original
// platform's strings; the text itself is UTF-8 bytes.)
//
// Reading takes what that form allows: elements in any order, unknown
// elements ignored, missing ones keeping the default, "1"/"0" for booleans,
// whitespace around numbers. Anything else gives no record and an error.
#include <optional>
#include <string>
#include <string_view>

#include "client/settings/SaveState.h"

namespace gg {

class Helper {
public:
    static std::string Serialize(const SaveState& record);

    // No record for an empty document, malformed XML, another root element or a
    // value of the wrong type; error (when given) then says why.
    template <typename T>
    static std::optional<T> DeSerialize(std::string_view xml, std::string* error = nullptr) {
        static_assert(sizeof(T) == 0, "this record has no XML form");
        (void)xml;
        (void)error;
        return std::nullopt;
    }
};

template <>
std::optional<SaveState> Helper::DeSerialize<SaveState>(std::string_view xml, std::string* error);

}  // namespace gg
