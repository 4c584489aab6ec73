#pragma once
// Reading and writing plain records as JSON objects whose keys are the field
// names. A record type takes part by having a VisitFields overload, found by
// argument-dependent lookup, that names every field in order:
//
//     template <typename V> void VisitFields(V& v, EnemyData& r) {
//         v("id", r.id);
//         v("hpMax", r.hpMax);
//     }
//
// Reading rules, the same for every record:
//   - a key the object lacks, or whose value is null, keeps the field's default;
//   - keys the record does not name are ignored;
//   - int fields take JSON integers in the 32-bit range only (a number with a
//     fraction or an exponent, even 3.0, is an error: ints never travel as floats);
//   - float fields take any JSON number within the float range;
//   - bool fields take true or false, text fields strings, lists arrays;
//   - anything else stops the reading with a JsonRecordError whose message names
//     the field's path, e.g. "chessDataRoot[3].hpMax: expected an array of integers".
//
// Writing gives every field, in the visiting order; floats are written in their
// shortest form that reads back to the same float.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/DecimalFloat.h"
#include "model/NumberText.h"

namespace gg {

class JsonRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json_record {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

inline std::string Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::number_float: {
            // Marked as a number with a fraction part even when it is whole ("120.0").
            std::string text = DoubleToString(value.get<double>());
            if (text.find_first_of(".EN") == std::string::npos) text += ".0";
            return text;
        }
        case Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        default:
            return "an unreadable value";
    }
}

[[noreturn]] inline void Fail(const std::string& path, const std::string& expected,
                              const Json& found) {
    throw JsonRecordError(path + ": expected " + expected + ", got " + Describe(found));
}

// What a list of each element type is called in messages.
template <typename T>
struct ListName {
    static constexpr const char* value = "an array of objects";
};
template <>
struct ListName<int> {
    static constexpr const char* value = "an array of integers";
};
template <>
struct ListName<float> {
    static constexpr const char* value = "an array of numbers";
};
template <>
struct ListName<bool> {
    static constexpr const char* value = "an array of booleans";
};
template <>
struct ListName<std::string> {
    static constexpr const char* value = "an array of strings";
};

class FieldReader;

inline void Read(const Json& value, int& out, const std::string& path) {
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max()) {
            Fail(path, "an integer in the 32-bit range", value);
        }
        out = static_cast<int>(v);
        return;
    }
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            Fail(path, "an integer in the 32-bit range", value);
        }
        out = static_cast<int>(v);
        return;
    }
    Fail(path, "an integer", value);
}

inline void Read(const Json& value, float& out, const std::string& path) {
    if (!value.is_number()) Fail(path, "a number", value);
    const double v = value.get<double>();
    if (!std::isfinite(v) ||
        std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        Fail(path, "a number in the float range", value);
    }
    out = static_cast<float>(v);
}

inline void Read(const Json& value, bool& out, const std::string& path) {
    if (!value.is_boolean()) Fail(path, "true or false", value);
    out = value.get<bool>();
}

inline void Read(const Json& value, std::string& out, const std::string& path) {
    if (!value.is_string()) Fail(path, "a string", value);
    out = value.get<std::string>();
}

template <typename T>
void Read(const Json& value, std::vector<T>& out, const std::string& path);

template <typename Record>
void Read(const Json& value, Record& out, const std::string& path);

// Visits the fields of one object, reading the ones it has.
class FieldReader {
public:
    FieldReader(const Json& object, const std::string& path) : object_(object), path_(path) {}

    template <typename T>
    void operator()(const char* key, T& field) {
        const auto it = object_.find(key);
        if (it == object_.end() || it->is_null()) return;
        Read(*it, field, path_.empty() ? std::string(key) : path_ + "." + key);
    }

private:
    const Json& object_;
    const std::string& path_;
};

template <typename T>
void Read(const Json& value, std::vector<T>& out, const std::string& path) {
    if (!value.is_array()) Fail(path, ListName<T>::value, value);
    std::vector<T> items;
    items.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        T item{};
        Read(value[i], item, path + "[" + std::to_string(i) + "]");
        items.push_back(std::move(item));
    }
    out = std::move(items);
}

template <typename Record>
void Read(const Json& value, Record& out, const std::string& path) {
    if (!value.is_object()) Fail(path.empty() ? "document" : path, "an object", value);
    FieldReader reader(value, path);
    VisitFields(reader, out);
}

// Writing.
inline OrderedJson Write(int value) {
    return value;
}
inline OrderedJson Write(bool value) {
    return value;
}
inline OrderedJson Write(const std::string& value) {
    return value;
}
inline OrderedJson Write(float value) {
    if (!std::isfinite(value)) return nullptr;  // JSON has no such numbers
    // The double nearest to the float's shortest text, which the JSON writer
    // prints in that same short form.
    double shortest = 0;
    ReadDecimal(FloatToString(value), shortest);
    return shortest;
}

template <typename T>
OrderedJson Write(const std::vector<T>& values);
template <typename Record>
OrderedJson Write(const Record& record);

class FieldWriter {
public:
    explicit FieldWriter(OrderedJson& object) : object_(object) {}

    template <typename T>
    void operator()(const char* key, const T& field) {
        object_[key] = Write(field);
    }

private:
    OrderedJson& object_;
};

template <typename T>
OrderedJson Write(const std::vector<T>& values) {
    OrderedJson array = OrderedJson::array();
    for (const T& v : values) array.push_back(Write(v));
    return array;
}

template <typename Record>
OrderedJson Write(const Record& record) {
    OrderedJson object = OrderedJson::object();
    FieldWriter writer(object);
    // VisitFields only hands the fields to the writer, which reads them.
    VisitFields(writer, const_cast<Record&>(record));
    return object;
}

}  // namespace json_record

// Reads a record from a parsed JSON value; throws JsonRecordError.
template <typename Record>
void ReadJsonRecord(const nlohmann::json& value, Record& out) {
    json_record::Read(value, out, std::string());
}

template <typename Record>
nlohmann::ordered_json WriteJsonRecord(const Record& record) {
    return json_record::Write(record);
}

}  // namespace gg
