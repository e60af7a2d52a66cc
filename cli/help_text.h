#ifndef CNID_CLI_HELP_TEXT_H_
#define CNID_CLI_HELP_TEXT_H_

// Every text of the command line that a person reads: command summaries, option
// descriptions, usage footers and the messages of usage errors. They live here
// together so that translating them is one job: each is marked with Mark() where
// it is defined and passed through Tr() where it is shown, the two keywords a
// message catalogue extractor is given (xgettext --keyword=Mark --keyword=Tr).

#include <string>

namespace cnid::cli {

/// Marks a text for translation without translating it (for texts in constants).
constexpr const char* Mark(const char* text) { return text; }

/// The text shown for the marked text `text`. Message catalogues plug in here;
/// until then every text is shown as written.
inline std::string Tr(const char* text) { return text; }

namespace help {

// The program and its commands.
inline constexpr const char* kProgram = Mark(
    "Resident identity numbers of the People's Republic of China: check, read, "
    "convert and generate them. Without arguments cnid starts its interactive "
    "program.");
inline constexpr const char* kProgramFooter =
    Mark("Run 'cnid help COMMAND' for the options of a command.");
inline constexpr const char* kHelpOption = Mark("Show this help and leave");
inline constexpr const char* kVersionOption = Mark("Show the version and leave");
inline constexpr const char* kHelpCommand = Mark("Show the usage of cnid or of one command");
inline constexpr const char* kHelpTopic = Mark("The command to describe");

inline constexpr const char* kCheck =
    Mark("Validate numbers, one a line or one column of CSV/TSV, from files or standard input");
inline constexpr const char* kCheckFooter = Mark(
    "Exit status: 0 when every number is valid, 1 when at least one is invalid, 2 for "
    "a usage error or an unreadable input.\n"
    "Examples:\n"
    "  cnid check numbers.txt\n"
    "  cnid check --column 3 --header --format csv people.csv\n"
    "  cnid check --count < numbers.txt");
inline constexpr const char* kInfo =
    Mark("Show what numbers say about their holders, for a person to read");
inline constexpr const char* kInfoFooter = Mark(
    "Example:\n"
    "  cnid info 11010519491231002X");
inline constexpr const char* kConvert = Mark(
    "Convert 15-digit numbers to 18 characters and valid 18-character numbers to 15 "
    "digits");
inline constexpr const char* kConvertFooter = Mark(
    "A 15-character line is converted to 18 characters, any other line is read as an "
    "18-character number. The century of a 15-digit number is 19 unless chosen.\n"
    "Examples:\n"
    "  cnid convert old-numbers.txt\n"
    "  cnid convert --to 15 --format jsonl numbers.txt");
inline constexpr const char* kGenerate =
    Mark("Generate valid (or deliberately invalid) numbers to standard output or a file");

// Options shared by the commands that read numbers.
inline constexpr const char* kFiles =
    Mark("Files to read, one number a line; '-' or none: standard input");
inline constexpr const char* kNumbers = Mark("The numbers to describe");
inline constexpr const char* kColumn =
    Mark("Read the number from field N (from 1) of CSV or TSV rows");
inline constexpr const char* kDelimiter =
    Mark("Field delimiter of --column: ',' (default) or '\\t' (tab)");
inline constexpr const char* kHeader = Mark("Pass the first row through as a header");
inline constexpr const char* kClean = Mark(
    "Remove blanks and turn full-width digits and X into ASCII before judging; the "
    "output gains the cleaned text");

// Output options.
inline constexpr const char* kFormat = Mark("Output format: tsv (default), csv or jsonl");
inline constexpr const char* kInfoFormat =
    Mark("Output format: text (default, the holder report) or jsonl");
inline constexpr const char* kEncoding =
    Mark("Character set of input and output: utf-8 (default) or gbk");
inline constexpr const char* kCrlf = Mark("End output lines with CR LF");

// The region table.
inline constexpr const char* kRegions = Mark(
    "Region codes to accept: all (default; every code that any edition of GB/T 2260 from "
    "1980 to 2020 lists), all-history (the same; generate also draws abolished codes), "
    "2011 (the interactive program's table) or a year (the last edition published in or "
    "before it)");
inline constexpr const char* kPermits = Mark(
    "Also accept 810000, 820000 and 830000, the codes of the residence permits of Hong "
    "Kong, Macao and Taiwan residents");

// check.
inline constexpr const char* kOnlyValid = Mark("Write only the records of valid numbers");
inline constexpr const char* kOnlyInvalid = Mark("Write only the records of invalid numbers");
inline constexpr const char* kCount =
    Mark("Write totals only: lines, valid, invalid and how often each error number occurred");
inline constexpr const char* kQuiet = Mark("Write nothing; the exit status tells");

// convert.
inline constexpr const char* kTo =
    Mark("Convert only to this length, 15 or 18; lines of the other kind are refused");
inline constexpr const char* kCentury =
    Mark("Century of the birth year of 15-digit numbers (default 19)");
inline constexpr const char* kCenturyFromToday = Mark(
    "Take the century from today's date, as the interactive program does: a two-digit "
    "year up to this year's is in this century");

// Messages of usage errors and unreadable input, after "cnid: COMMAND: ".
inline constexpr const char* kCannotOpen = Mark("cannot open '%s': %s");
inline constexpr const char* kCannotRead = Mark("cannot read '%s': %s");
inline constexpr const char* kCannotWrite = Mark("cannot write the output: %s");
inline constexpr const char* kInvalidBytes = Mark("%s: line %s: not valid %s text");
inline constexpr const char* kMoreInvalidLines =
    Mark("%s lines in all hold bytes that are not text of the input's character set");
inline constexpr const char* kUnknownCommand = Mark("unknown command '%s'");
inline constexpr const char* kNoCommand = Mark("no command given; try 'cnid --help'");
inline constexpr const char* kNotBuilt = Mark("not available in this build");
inline constexpr const char* kBadRegions =
    Mark("'%s' is not all, all-history, 2011 or a year from %s");

}  // namespace help

/// `format` (a Tr() text) with each "%s" replaced by the next of `values`.
std::string FillIn(const std::string& format, std::initializer_list<std::string> values);

}  // namespace cnid::cli

#endif  // CNID_CLI_HELP_TEXT_H_
