// The tagged value the catalogue accessors pass: either text or a 32-bit integer, with
// the class library's conversions between the two.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

class Variant {
public:
    Variant() = default;
    Variant(std::string text) : m_value(std::move(text)) {}
    Variant(const char* text) : m_value(std::string(text ? text : "")) {}
    Variant(std::int32_t number) : m_value(number) {}

    bool isText() const { return std::holds_alternative<std::string>(m_value); }
    bool isInteger() const { return std::holds_alternative<std::int32_t>(m_value); }

    // An integer as its decimal text.
    std::string asText() const;
    // Text as a strict decimal integer; text that is not one raises EConvertError, as
    // the class library's conversion does.
    std::int32_t asInteger() const;

    bool operator==(const Variant&) const = default;

private:
    std::variant<std::string, std::int32_t> m_value {std::string()};
};
