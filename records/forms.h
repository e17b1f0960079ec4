// Number forms of the record module at the character level: each put_*
// fills exactly its field; the read_* functions convert one input field.
#pragma once

#include <cstdint>
#include <string_view>

namespace rec::forms {

// Fields of w characters.
void put_int(char* p, long v, int w);
void put_fixed(char* p, double v, int w, int d);
void put_exp(char* p, double v, int w, int d, char letter);
void put_text(char* p, std::string_view s, int w);

// Free-form console fields.
inline constexpr int kFreeIntWidth = 12;
inline constexpr int kFreeRealWidth = 24;
void put_free_int(char* p, long v);
void put_free_real(char* p, double v);

// Input conversion; false when the text is not a number of the required
// kind. A fixed field ignores its blanks and reads as 0 when blank; d is the
// number of implied decimals of a real written without a point. An integer
// beyond 2^32 in magnitude is not a number (on every data model alike).
bool read_int(std::string_view field, std::int64_t& v);
bool read_real(std::string_view field, int d, double& v);

}  // namespace rec::forms
