/*
 * Carries out the two conversions of NumberRules, each judged by cnid::Judge with the struct's
 * regions, today, rules and detail.
 */
#include "engine/entry/number_rules.h"

namespace cnid {

Verdict NumberRules::ToEighteen(std::string_view typed, CenturyRule century,
                                std::string& result) const {
  ErrorList found;
  // The conversion's findings go into Judge first; its candidate is judged with its byte count
  // taken as its character count.
  result = BuildEighteenDigitCandidate(typed, century, *regions, found);
  return cnid::Judge({.bytes = result, .characters = result.size()}, *regions, today, rules, found,
                     detail);
}

Verdict NumberRules::ToFifteen(NumberText number, std::string& result) const {
  Verdict verdict = cnid::Judge(number, *regions, today, rules, {}, detail);
  result = verdict.valid() ? FifteenDigitForm(number.bytes) : std::string();
  return verdict;
}

}  // namespace cnid
