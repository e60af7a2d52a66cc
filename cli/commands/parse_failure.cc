#include "cli/commands/parse_failure.h"

#include <string_view>
#include <vector>

#include "cli/i18n/help_text.h"

namespace cnid::cli {

namespace {

/// The option of `command` that a message of the parser is about. The parser names
/// the option before anything else it says ("--column: ...", "Could not convert:
/// --header = x"), so it is the name found first, and of names found at the same
/// place the longest ("--century-from-today", not "--century"). Hidden options have
/// no name to find.
const CLI::Option* OptionNamedIn(const CLI::App& command, std::string_view message) {
  const CLI::Option* found = nullptr;
  size_t found_at = std::string_view::npos;
  size_t found_length = 0;
  for (const CLI::Option* option : command.get_options()) {
    const std::string name = option->get_name();
    const size_t at = name.empty() ? std::string_view::npos : message.find(name);
    if (at == std::string_view::npos) continue;
    if (at < found_at || (at == found_at && name.size() > found_length)) {
      found = option;
      found_at = at;
      found_length = name.size();
    }
  }
  return found;
}

/// An argument that no option or operand took: the first one.
std::string Unexpected(const CLI::App& cnid) {
  const std::vector<std::string> extras = cnid.remaining(true);
  if (extras.empty()) return Tr(help::kUnreadableArguments);
  const std::string& first = extras.front();
  const bool is_option = first.size() > 1 && first[0] == '-';
  return FillIn(Tr(is_option ? help::kUnknownOption : help::kUnexpectedArgument), {first});
}

/// A value that the option's check refused: the parser has put the option's name
/// before the check's own words, which are the catalogue's.
std::string Refused(const CLI::App& command, std::string_view message) {
  const CLI::Option* option = OptionNamedIn(command, message);
  if (option == nullptr) return Tr(help::kUnreadableArguments);
  const std::string prefix = option->get_name() + ": ";
  if (!message.starts_with(prefix)) return Tr(help::kUnreadableArguments);
  return FillIn(Tr(help::kOptionValueRefused),
                {option->get_name(), std::string(message.substr(prefix.size()))});
}

/// An option given without its value (it ended the line) or given twice.
std::string Mismatched(const CLI::App& command, std::string_view message) {
  const CLI::Option* option = OptionNamedIn(command, message);
  if (option == nullptr) return Tr(help::kUnreadableArguments);
  return FillIn(Tr(option->count() > 1 ? help::kGivenTwice : help::kNeedsValue),
                {option->get_name()});
}

/// A value that the option's type cannot hold: a flag given "=maybe".
std::string Unconvertible(const CLI::App& command, std::string_view message) {
  const CLI::Option* option = OptionNamedIn(command, message);
  if (option == nullptr || option->results().empty()) return Tr(help::kUnreadableArguments);
  return FillIn(Tr(help::kNotAValue), {option->get_name(), option->results().back()});
}

/// The first option (in the order the command has them) that must be given and is not.
std::string Missing(const CLI::App& command) {
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_required() && option->count() == 0) {
      return FillIn(Tr(help::kRequired), {option->get_name()});
    }
  }
  return Tr(help::kUnreadableArguments);
}

/// The first option given together with one that it excludes.
std::string Excluded(const CLI::App& command) {
  for (const CLI::Option* option : command.get_options()) {
    if (option->count() == 0) continue;
    for (const CLI::Option* other : option->get_excludes()) {
      if (other->count() > 0) {
        return FillIn(Tr(help::kNotTogether), {option->get_name(), other->get_name()});
      }
    }
  }
  return Tr(help::kUnreadableArguments);
}

}  // namespace

std::string ParseFailureText(const CLI::App& cnid, const CLI::App& command) {
  try {
    throw;
  } catch (const CLI::ExtrasError&) {
    return Unexpected(cnid);
  } catch (const CLI::ValidationError& error) {
    return Refused(command, error.what());
  } catch (const CLI::ArgumentMismatch& error) {
    return Mismatched(command, error.what());
  } catch (const CLI::ConversionError& error) {
    return Unconvertible(command, error.what());
  } catch (const CLI::RequiredError&) {
    return Missing(command);
  } catch (const CLI::ExcludesError&) {
    return Excluded(command);
  } catch (const CLI::ParseError&) {
    // Refusals that no option of cnid can meet (requirements between options,
    // configuration files): said without details rather than in English.
    return Tr(help::kUnreadableArguments);
  }
}

}  // namespace cnid::cli
