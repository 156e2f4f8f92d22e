// Conversions of the tagged catalogue value.
#include "catalogue/Variant.h"

#include "toolkit/sysutils/SysUtils.h"

std::string Variant::asText() const {
    if (const auto* number = std::get_if<std::int32_t>(&m_value)) return IntToStr(*number);
    return std::get<std::string>(m_value);
}

std::int32_t Variant::asInteger() const {
    if (const auto* number = std::get_if<std::int32_t>(&m_value)) return *number;
    return StrToInt(std::get<std::string>(m_value));
}
