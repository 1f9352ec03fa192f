// Format as the platform's formatting routine does it, for the placeholders the program's messages
// use: %s, %d, %u, %x (upper-case digits), %e, %f, %g, %%, with optional "-", width and
// precision ("%2.2d" pads with zeros to two digits, "%.3s" cuts a string). A placeholder that does
// not fit its argument, or a missing argument, raises EConvertError as the platform does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace qva {

class FormatArg {
public:
    enum class Kind { Int, UInt, Float, Text };

    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : kind_(Kind::Int), i_(v) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                               !std::is_same_v<T, bool>, int> = 0>
    FormatArg(T v) : kind_(Kind::UInt), u_(v) {}
    FormatArg(bool v) : kind_(Kind::Int), i_(v ? 1 : 0) {}
    FormatArg(double v) : kind_(Kind::Float), f_(v) {}
    FormatArg(float v) : kind_(Kind::Float), f_(v) {}
    FormatArg(long double v) : kind_(Kind::Float), f_(static_cast<double>(v)) {}
    FormatArg(const char* v) : kind_(Kind::Text), s_(v ? v : "") {}
    FormatArg(std::string_view v) : kind_(Kind::Text), s_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::Text), s_(v) {}

    Kind kind() const { return kind_; }
    int64_t asInt() const { return kind_ == Kind::UInt ? static_cast<int64_t>(u_) : i_; }
    uint64_t asUInt() const { return kind_ == Kind::UInt ? u_ : static_cast<uint64_t>(i_); }
    double asFloat() const { return f_; }
    std::string_view asText() const { return s_; }

private:
    Kind kind_;
    int64_t i_ = 0;
    uint64_t u_ = 0;
    double f_ = 0;
    std::string_view s_;
};

std::string FormatList(std::string_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    return FormatList(format, {FormatArg(args)...});
}

}  // namespace qva
