// Folding of place names and queries, so that "sao" finds "São Paulo" and
// "tromso" finds "Tromsø".
#pragma once

#include <string>
#include <string_view>

namespace tarvek::places {

// The UTF-8 text as matched: compatibility-decomposed, without combining
// marks, case-folded; the letters that do not decompose written with plain
// ones (ø o, æ ae, œ oe, ð d, đ d, þ th, ß ss, ł l, ı i); apostrophes and full
// stops dropped ("St. John's" is "st johns"); every other punctuation mark and
// run of blanks one space, none at either end. Invalid UTF-8 bytes are dropped.
std::string FoldName(std::string_view text);

// The same with the accents and the letters ø, æ, ß and the like kept as they
// are: "São" is "sa\u0303o", "Tromsø" "tromsø". An accent typed in a query
// that a name also has ranks that name higher.
std::string FoldNameKeepingAccents(std::string_view text);

}  // namespace tarvek::places
