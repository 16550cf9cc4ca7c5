// The window's texts in the Big5 code page, byte for byte (each with its meaning).
#pragma once

namespace big5 {
// window caption: member points to zero
inline constexpr const char kCaption[] = "\xB7\x7C\xAD\xFB\xC2\x49\xBC\xC6\xC2\x6B\xA2\xAF";
// confirm: reset member points to zero?
inline constexpr const char kConfirmReset[] = "\xBD\x54\xA9\x77 [\xB7\x7C\xAD\xFB\xC2\x49\xBC\xC6\xC2\x6B\xB9\x73] ??";
// the end date's format is wrong
inline constexpr const char kEndDateBad[] = "\xB2\xD7\xA4\xEE\xA4\xE9\xB4\xC1 \xAE\xE6\xA6\xA1\xA4\xA3\xB9\xEF...";
// the member effective date's format is wrong
inline constexpr const char kEffectiveDateBad[] = "\xB7\x7C\xAD\xFB\xA5\xCD\xAE\xC4\xA4\xE9\xB4\xC1 \xAE\xE6\xA6\xA1\xA4\xA3\xB9\xEF...";
// deleting data ... OK
inline constexpr const char kDeletedOk[] = "\xA7\x52\xB0\xA3\xB8\xEA\xAE\xC6......OK";
// member points reset: done
inline constexpr const char kResetDone[] = "\xB7\x7C\xAD\xFB\xC2\x49\xBC\xC6\xC2\x6B\xB9\x73 \xA7\xB9\xA6\xA8..!";
// members' opening points to zero ...
inline constexpr const char kOpeningPointsLog[] = "\xB7\x7C\xAD\xFB\xB4\xC1\xAA\xEC\xC2\x49\xBC\xC6\xC2\x6B \xA2\xAF......";
// blank data ...
inline constexpr const char kBlankDataLog[] = "\xAA\xC5\xA5\xD5\xB8\xEA\xAE\xC6......";
// member point records, backup
inline constexpr const char kBackupDescription[] = "\xB7\x7C\xAD\xFB\xC2\x49\xBC\xC6\xB0\x4F\xBF\xFD\xC0\xC9\xB3\xC6\xA5\xF7";
// check box: members' opening points to zero
inline constexpr const char kOpeningPointsBox[] = "\xB7\x7C\xAD\xFB\xB4\xC1\xAA\xEC\xC2\x49\xBC\xC6\xC2\x6B \xA2\xAF";
// check box: to zero before the member effective date
inline constexpr const char kEffectiveDateBox[] = "\xB7\x7C\xAD\xFB\xA5\xCD\xAE\xC4\xA4\xE9\xB4\xC1\xA4\xA7\xAB\x65\xC2\x6B \xA2\xAF";
// label: end date
inline constexpr const char kEndDateLabel[] = "\xB2\xD7\xA4\xEE\xA4\xE9\xB4\xC1";
// hidden button: has sales
inline constexpr const char kWithSales[] = "\xA6\xB3\xBE\x50\xB0\xE2";
// hidden button: no sales
inline constexpr const char kWithoutSales[] = "\xA8\x53\xBE\x50\xB0\xE2";
}  // namespace big5
