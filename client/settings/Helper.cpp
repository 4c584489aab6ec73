/*
 * Turns a SaveState into XML text and back, with VisitFields supplying the names and order of the
 * fields in both directions. Writing hands an XmlWriter to VisitFields once, and each field
 * appends one element to the output string. Reading checks the raw text, parses a private copy
 * with rapidxml, then offers every field to a new XmlFieldReader for each child of the root.
 * Problems inside the reader travel as exceptions up to DeSerialize, which turns them into an
 * empty result and an error text.
 */
#include "client/settings/Helper.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <vector>

#include "model/NumberText.h"
#include "rapidxml/rapidxml.hpp"

namespace gg {
namespace {

// Only written, never checked: with its default flags rapidxml skips the declaration, so the
// encoding named here does not affect reading.
constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="utf-16"?>)";
constexpr std::string_view kNamespaces =
    R"( xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")";
// Written by Serialize and demanded by ReadSaveState, so changing it makes texts that are already
// stored unreadable.
constexpr std::string_view kRootName = "SaveState";
// The settings are flat; anything nested deeper is not ours (and would only
// make the reader recurse).
constexpr int kMaxDepth = 16;

// Quotes stay as they are because the result is used only between tags, not in attribute values.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        // Bytes of multi-byte UTF-8 characters can be negative as plain char and would pass the
        // test for control characters; as unsigned values they are 0x80 or more and are copied
        // unchanged.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                if (u < 0x20 && c != '\t' && c != '\n') {
                    // The longest result, such as &#x1F; for byte 31, takes six characters and the
                    // terminator, so it fits.
                    char ref[8];
                    std::snprintf(ref, sizeof ref, "&#x%X;", u);
                    out += ref;
                } else {
                    out += c;
                }
        }
    }
}

// The three special spellings must match the ones XmlFieldReader compares for floats, or
// non-finite values would not survive a round trip.
std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    return FloatToString(value);
}

// The visitor for writing: the field's type picks the overload, which makes the text and passes it
// to Element. It holds only a reference to the output, so that string must outlive it.
class XmlWriter {
public:
    explicit XmlWriter(std::string& out) : out_(out) {}

    void operator()(const char* name, const bool& value) {
        Element(name, value ? "true" : "false");
    }
    void operator()(const char* name, const int& value) { Element(name, std::to_string(value)); }
    void operator()(const char* name, const float& value) { Element(name, FloatText(value)); }
    void operator()(const char* name, const std::string& value) { Element(name, value); }

private:
    void Element(const char* name, std::string_view text) {
        // The line break comes before each element, so Serialize has to add one more before the
        // closing root tag.
        out_ += "\n  <";
        out_ += name;
        if (text.empty()) {
            out_ += " />";
            return;
        }
        out_ += '>';
        AppendEscaped(out_, text);
        out_ += "</";
        out_ += name;
        out_ += '>';
    }

    std::string& out_;
};

// How deep elements nest, looking past quoted attribute values, comments,
// CDATA sections, processing instructions and declarations. Stops counting
// once the limit is passed.
int ElementDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    std::size_t i = 0;
    // When the end mark is missing, the scan jumps to the end of the text and the loop stops;
    // judging malformed input is left to the parser.
    const auto skipPast = [&](std::string_view end) {
        const std::size_t at = text.find(end, i);
        i = at == std::string_view::npos ? text.size() : at + end.size();
    };
    // Since depth grows by one at a time, the result is at most limit + 1, which is enough for the
    // caller's comparison.
    while (i < text.size() && deepest <= limit) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        // The longer openings must be tested before the plain declaration. Otherwise a comment
        // holding a > would end there, and tags later in the comment would be counted as elements.
        if (rest.rfind("<!--", 0) == 0) {
            skipPast("-->");
        } else if (rest.rfind("<![CDATA[", 0) == 0) {
            skipPast("]]>");
        } else if (rest.rfind("<?", 0) == 0) {
            skipPast("?>");
        } else if (rest.rfind("<!", 0) == 0) {
            skipPast(">");
        } else if (rest.rfind("</", 0) == 0) {
            // A stray end tag must not push the depth below zero, which would hide the same amount
            // of real nesting after it.
            if (depth > 0) --depth;
            skipPast(">");
        } else {
            // A start tag: find its end outside quoted values.
            char quote = 0;
            bool selfClosing = false;
            ++i;
            while (i < text.size()) {
                const char c = text[i++];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    // i already stands after the >, so i - 2 is the character before it: in <a/>
                    // the > is at 3, i is 4 and text[2] is the slash.
                    selfClosing = text[i - 2] == '/';
                    break;
                }
            }
            if (!selfClosing) {
                ++depth;
                if (depth > deepest) deepest = depth;
            }
        }
    }
    return deepest;
}

// Returns a view into the caller's text, which must stay alive; a text of nothing but whitespace
// gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Keeps error messages short: a value of 41 bytes shows its first 40 followed by three dots.
std::string Shown(std::string_view text) {
    std::string shown(text.substr(0, 40));
    if (text.size() > 40) shown += "...";
    return "\"" + shown + "\"";
}

class ReadError : public std::exception {
public:
    explicit ReadError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Reads the text of one field element into the field.
std::string FieldText(const rapidxml::xml_node<>& element);

// The visitor for reading, made for one element. VisitFields calls it for every field, and only
// the overload whose name equals the element's name changes anything. The name is a view into the
// parse buffer, so buffer and document must outlive the reader.
class XmlFieldReader {
public:
    explicit XmlFieldReader(const rapidxml::xml_node<>& element)
        : element_(element), name_(element.name(), element.name_size()) {}

    void operator()(const char* name, bool& field) {
        if (!Matches(name)) return;
        const std::string_view t = Trim(text_);
        if (t == "true" || t == "1") {
            field = true;
        } else if (t == "false" || t == "0") {
            field = false;
        } else {
            Fail("true or false");
        }
    }
    void operator()(const char* name, int& field) {
        if (!Matches(name)) return;
        std::string_view t = Trim(text_);
        bool negative = false;
        if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
            negative = t[0] == '-';
            t.remove_prefix(1);
        }
        // Catches an empty element as well as a lone sign.
        if (t.empty()) Fail("an integer");
        std::int64_t value = 0;
        for (char c : t) {
            if (c < '0' || c > '9') Fail("an integer");
            value = value * 10 + (c - '0');
            // Allows 2147483648, one above the maximum, because the sign is not applied yet and
            // -2147483648 is valid. Checking after each digit also keeps the 64-bit value from
            // overflowing on long input.
            if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) {
                Fail("an integer in the 32-bit range");
            }
        }
        if (negative) value = -value;
        // Rejects the one value the loop let through for the negative case: 2147483648 without a
        // minus sign.
        if (value > std::numeric_limits<std::int32_t>::max()) {
            Fail("an integer in the 32-bit range");
        }
        field = static_cast<int>(value);
    }
    void operator()(const char* name, float& field) {
        if (!Matches(name)) return;
        const std::string_view t = Trim(text_);
        if (t == "INF") {
            field = std::numeric_limits<float>::infinity();
        } else if (t == "-INF") {
            field = -std::numeric_limits<float>::infinity();
        } else if (t == "NaN") {
            field = std::numeric_limits<float>::quiet_NaN();
        } else if (!ParseFloat(t, field)) {
            Fail("a number");
        }
    }
    void operator()(const char* name, std::string& field) {
        // Not trimmed, unlike the other types, since spaces at the ends may belong to the text.
        if (Matches(name)) field = std::string(text_);
    }

private:
    // Only an element that names a field has its text read: unknown elements
    // may hold anything.
    bool Matches(const char* name) {
        if (name_ != name) return false;
        matched_ = true;
        // The text is stored in the reader first because text_ is only a view; the overloads and
        // Fail use it after this returns.
        textStore_ = FieldText(element_);
        text_ = textStore_;
        return true;
    }
    // Never returns, and the overloads depend on that: they carry on after a failed check as if
    // the value were good.
    [[noreturn]] void Fail(const char* expected) {
        throw ReadError("<" + std::string(name_) + ">: expected " + expected + ", found " +
                        Shown(text_));
    }

    const rapidxml::xml_node<>& element_;
    std::string_view name_;
    std::string textStore_;
    std::string_view text_;
    bool matched_ = false;
};

std::string_view NameOf(const rapidxml::xml_node<>& node) {
    return std::string_view(node.name(), node.name_size());
}

// The text content of a field element: its text and CDATA children joined.
std::string FieldText(const rapidxml::xml_node<>& element) {
    // Text may come in pieces: a, a CDATA section holding & and then b give a&b.
    std::string text;
    for (const rapidxml::xml_node<>* child = element.first_node(); child;
         child = child->next_sibling()) {
        switch (child->type()) {
            case rapidxml::node_data:
            case rapidxml::node_cdata:
                text.append(child->value(), child->value_size());
                break;
            case rapidxml::node_element:
                throw ReadError("<" + std::string(NameOf(element)) +
                                ">: expected text, found the element <" +
                                std::string(NameOf(*child)) + ">");
            default:
                break;
        }
    }
    return text;
}

SaveState ReadSaveState(std::string_view xml) {
    if (xml.rfind("\xEF\xBB\xBF", 0) == 0) xml.remove_prefix(3);  // UTF-8 byte order mark
    if (Trim(xml).empty()) throw ReadError("empty document");
    // rapidxml reads up to the first NUL, so one inside the text would silently cut off the rest.
    if (xml.find('\0') != std::string_view::npos) throw ReadError("the text holds a NUL byte");
    // Must come before parsing, because rapidxml recurses for each nested element and deep input
    // could exhaust the stack.
    if (ElementDepth(xml, kMaxDepth) > kMaxDepth) throw ReadError("elements nested too deeply");

    // rapidxml needs a terminated, writable text: it decodes entities in place, and its nodes
    // point into this buffer, which must therefore live until the fields are copied out.
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> document;
    try {
        document.parse<rapidxml::parse_default>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
        // The offset counts from the text after any byte order mark, as that was removed before
        // the copy.
        const auto at = static_cast<std::size_t>(e.where<char>() - buffer.data());
        throw ReadError(std::string("malformed XML at byte ") + std::to_string(at) + ": " +
                        e.what());
    }

    const rapidxml::xml_node<>* root = nullptr;
    for (const rapidxml::xml_node<>* node = document.first_node(); node;
         node = node->next_sibling()) {
        if (node->type() != rapidxml::node_element) continue;
        // rapidxml itself accepts several top-level elements, so this rule has to be enforced
        // here.
        if (root) throw ReadError("more than one root element");
        root = node;
    }
    if (!root) throw ReadError("no root element");
    if (NameOf(*root) != kRootName) {
        throw ReadError("root element is <" + std::string(NameOf(*root)) + ">, expected <" +
                        std::string(kRootName) + ">");
    }

    SaveState state;
    for (const rapidxml::xml_node<>* child = root->first_node(); child;
         child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        // If an element appears twice, the later one overwrites the earlier.
        XmlFieldReader reader(*child);
        VisitFields(reader, state);  // unknown elements match no field and are skipped
    }
    return state;
}

}  // namespace

std::string Helper::Serialize(const SaveState& record) {
    std::string out;
    out.reserve(640);
    out += kDeclaration;
    out += "\n<";
    out += kRootName;
    out += kNamespaces;
    out += '>';
    XmlWriter writer(out);
    // The visitor only reads the fields it is handed.
    VisitFields(writer, const_cast<SaveState&>(record));
    out += "\n</";
    out += kRootName;
    out += '>';
    return out;
}

template <>
std::optional<SaveState> Helper::DeSerialize<SaveState>(std::string_view xml, std::string* error) {
    try {
        return ReadSaveState(xml);
    } catch (const std::exception& e) {
        // Written only on failure; after a successful read the caller's string keeps its old
        // content.
        if (error) *error = e.what();
    }
    return std::nullopt;
}

}  // namespace gg
