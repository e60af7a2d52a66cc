#include "cli/commands/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands/command.h"
#include "cli/commands/findings_help.h"
#include "cli/commands/parse_failure.h"
#include "cli/i18n/help_text.h"
#include "cli/stream/command_error.h"
#include "cli/stream/output_stream.h"

namespace cnid::cli {

namespace {

/// "cnid: check: message" (or "cnid: message" before a command is known). A
/// standard error that cannot take it gets nothing: the exit status still tells.
void ReportFailure(const Environment& environment, std::string_view command,
                   std::string_view message) {
  std::string line = "cnid: ";
  if (!command.empty()) line.append(command).append(": ");
  line.append(message).append("\n");
  try {
    OutputStream(environment.error_fd).WriteNow(line);
  } catch (const CommandError&) {
    // Nowhere left to say it.
  }
}

/// Writes the help or the version to standard output: status 0, or 2 when it
/// cannot be written.
int Answer(const Environment& environment, std::string_view command, const std::string& text) {
  try {
    OutputStream(environment.output_fd).WriteNow(text);
  } catch (const CommandError& error) {
    ReportFailure(environment, command, error.what());
    return kUsageStatus;
  }
  return 0;
}

/// The subcommand the arguments chose, if any.
const CLI::App* ChosenCommand(const CLI::App& cnid) {
  const auto chosen = cnid.get_subcommands();
  return chosen.empty() ? nullptr : chosen.front();
}

/// The command named `name`, if there is one.
CLI::App* FindCommand(CLI::App& cnid, const std::string& name) {
  const auto found = cnid.get_subcommands([&name](CLI::App* sub) { return sub->check_name(name); });
  return found.empty() ? nullptr : found.front();
}

/// `cnid help [COMMAND|errors]`: the usage of cnid or of one command, or the
/// table of error numbers.
Command AddHelpCommand(CLI::App& cnid) {
  CLI::App* help = cnid.add_subcommand("help", Tr(help::kHelpCommand));
  auto topic = std::make_shared<std::string>();
  help->add_option("COMMAND", *topic, Tr(help::kHelpTopic));
  return {help, [&cnid, topic](const Environment& environment) {
            std::string text;
            if (topic->empty()) {
              // cnid.help() would describe the chosen command: "help" itself.
              text = cnid.get_formatter()->make_help(&cnid, "cnid", CLI::AppFormatMode::Normal);
            } else if (*topic == "errors") {
              text = FindingsHelp(environment.terminal_codeset);
            } else {
              const CLI::App* described = FindCommand(cnid, *topic);
              if (described == nullptr || topic->starts_with("-")) {
                throw CommandError(FillIn(Tr(help::kUnknownCommand), {*topic}));
              }
              text = described->help("cnid");
            }
            OutputStream(environment.output_fd).WriteNow(text);
            return 0;
          }};
}

/// The parser's own words in the help, in the language of the other texts. Set
/// before any option is added, since an option takes its heading when made.
void TranslateParserWords(CLI::App& cnid) {
  const auto formatter = cnid.get_formatter();
  formatter->label("Usage", Tr(help::kUsageLabel));
  formatter->label("OPTIONS", Tr(help::kOptionsPlaceholder));
  formatter->label("SUBCOMMAND", Tr(help::kCommandPlaceholder));
  formatter->label("Positionals", Tr(help::kPositionalsHeading));
  formatter->label("Excludes", Tr(help::kExcludesNote));
  cnid.option_defaults()->group(Tr(help::kOptionsHeading));
}

/// A command of cnid by the name its first argument gives it, and how to add it.
struct CommandMaker {
  std::string_view name;
  Command (*add)(CLI::App& cnid);
};

/// Every command, in the order the help lists them.
constexpr std::array<CommandMaker, 6> kCommandMakers = {{
    {"check", AddCheckCommand},
    {"info", AddInfoCommand},
    {"convert", AddConvertCommand},
    {"generate", AddGenerateCommand},
    {"regions", AddRegionsCommand},
    {"help", AddHelpCommand},
}};

/// The commands the arguments may need, added to `cnid`. Only a run of one
/// command, named first, knows that no other command is asked about: it gets its
/// own options alone, since making the options of every command is a good part
/// of the start of a short run. Help, the version, a misspelt or missing command
/// see them all.
std::vector<Command> AddCommands(CLI::App& cnid, std::span<const char* const> args) {
  std::vector<Command> commands;
  for (const CommandMaker& maker : kCommandMakers) {
    if (!args.empty() && maker.name == args[0] && maker.name != "help") {
      commands.push_back(maker.add(cnid));
      return commands;
    }
  }
  for (const CommandMaker& maker : kCommandMakers) commands.push_back(maker.add(cnid));
  return commands;
}

}  // namespace

int RunCommandLine(std::span<const char* const> args, std::string_view version,
                   const Environment& environment) {
  CLI::App cnid(Tr(help::kProgram), "cnid");
  TranslateParserWords(cnid);
  cnid.set_help_flag("-h,--help", Tr(help::kHelpOption));
  cnid.set_version_flag("-V,--version", "cnid " + std::string(version), Tr(help::kVersionOption));
  cnid.footer(Tr(help::kProgramFooter));
  cnid.require_subcommand(0, 1);

  const std::vector<Command> commands = AddCommands(cnid, args);
  for (const Command& command : commands) {
    command.parser->set_help_flag("-h,--help", Tr(help::kHelpOption));
    command.parser->group(Tr(help::kCommandsHeading));
  }

  // A first word that names no command is said so, rather than "not expected".
  if (!args.empty() && args[0][0] != '-' && FindCommand(cnid, args[0]) == nullptr) {
    ReportFailure(environment, "", FillIn(Tr(help::kUnknownCommand), {args[0]}));
    return kUsageStatus;
  }

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    cnid.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    const CLI::App* chosen = ChosenCommand(cnid);
    return Answer(environment, chosen != nullptr ? chosen->get_name() : "", cnid.help());
  } catch (const CLI::CallForVersion& version_call) {
    return Answer(environment, "", std::string(version_call.what()) + "\n");
  } catch (const CLI::ParseError&) {
    const CLI::App* chosen = ChosenCommand(cnid);
    ReportFailure(environment, chosen != nullptr ? chosen->get_name() : "",
                  ParseFailureText(cnid, chosen != nullptr ? *chosen : cnid));
    return kUsageStatus;
  }

  const CLI::App* chosen = ChosenCommand(cnid);
  if (chosen == nullptr) {
    ReportFailure(environment, "", Tr(help::kNoCommand));
    return kUsageStatus;
  }
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [chosen](const Command& c) { return c.parser == chosen; });
  try {
    return command->run(environment);
  } catch (const CommandError& error) {
    ReportFailure(environment, chosen->get_name(), error.what());
  } catch (const std::bad_alloc&) {
    ReportFailure(environment, chosen->get_name(), Tr(help::kOutOfMemory));
  } catch (const std::system_error& error) {
    // A thread or other resource the system refused: its reason, in its words.
    ReportFailure(environment, chosen->get_name(), error.code().message());
  }
  return kUsageStatus;
}

}  // namespace cnid::cli
