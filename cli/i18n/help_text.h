/*
 * Gathers the command line's readable texts as constants and shows them through Tr(), which looks
 * each one up with dgettext in the cnid domain. A text's English words are its lookup key, so
 * editing any of them separates it from its translations until the catalogues are updated. Texts
 * with %s are patterns: FillIn() replaces each %s in turn with the next value given, so the values
 * at each use must follow the pattern's count and order. The constants are grouped by the command
 * or message family that shows them.
 */
#ifndef CNID_CLI_I18N_HELP_TEXT_H_
#define CNID_CLI_I18N_HELP_TEXT_H_

// Every text of the command line that a person reads: command summaries, option
// descriptions, usage footers and the messages of usage errors. They live here
// together so that translating them is one job: each is marked with Mark() where
// it is defined and passed through Tr() where it is shown, the two keywords a
// message catalogue extractor is given (tools/update-pot.sh runs xgettext with
// --keyword=Mark --keyword=Tr). Their translations are the catalogues of po/.

#include <libintl.h>

#include <string>

namespace cnid::cli {

/// Marks a text for translation without translating it (for texts in constants).
constexpr const char* Mark(const char* text) { return text; }

/// The domain of the program's message catalogues (po/, installed as cnid.mo).
inline constexpr const char* kTextDomain = "cnid";

/// The text shown for the marked text `text`: its translation in the catalogue of
/// the locale's language, once UseMessageCatalogues() has chosen one; otherwise, or
/// when the catalogue lacks it, the text as written.
inline std::string Tr(const char* text) { return dgettext(kTextDomain, text); }

namespace help {

// The parser's own words in the help around ours: the headings, the usage line
// and the notes after an option's name. (The option column's type names and
// REQUIRED stay as they are: that column is aligned by bytes, so Chinese there
// would push the descriptions out of line on a UTF-8 terminal.)
inline constexpr const char* kUsageLabel = Mark("Usage");
// These stand in the usage line for the options and the command that may follow the program's
// name; they go through the catalogue like every text here.
inline constexpr const char* kOptionsPlaceholder = Mark("OPTIONS");
inline constexpr const char* kCommandPlaceholder = Mark("SUBCOMMAND");
// These are the headings of the help's sections, above the options, the positional arguments and
// the commands in turn.
inline constexpr const char* kOptionsHeading = Mark("Options");
inline constexpr const char* kPositionalsHeading = Mark("Positionals");
inline constexpr const char* kCommandsHeading = Mark("Subcommands");
// The parser prints this after an option that rules others out, for example --century-from-today,
// which convert declares to exclude --century.
inline constexpr const char* kExcludesNote = Mark("Excludes");

// The program and its commands.
inline constexpr const char* kProgram = Mark(
    "Resident identity numbers of the People's Republic of China: check, read, "
    "convert and generate them. Without arguments cnid starts its interactive "
    "program.");
// Shown below the program's own help; it points to the help command, whose topic kHelpTopic
// describes.
inline constexpr const char* kProgramFooter =
    Mark("Run 'cnid help COMMAND' for the options of a command.");
inline constexpr const char* kHelpOption = Mark("Show this help and leave");
inline constexpr const char* kVersionOption = Mark("Show the version and leave");
inline constexpr const char* kHelpCommand = Mark("Show the usage of cnid or of one command");
// Besides a command's name, the help command takes the topic errors, the page that kErrorsIntro
// introduces.
inline constexpr const char* kHelpTopic =
    Mark("The command to describe, or 'errors' for the table of error numbers");

inline constexpr const char* kCheck =
    Mark("Validate numbers, one a line or one column of CSV/TSV, from files or standard input");
// Its lines are split by the \n inside the text, and those breaks belong to the lookup key, so a
// translation carries its own; the example command lines sit in the same key.
inline constexpr const char* kCheckFooter = Mark(
    "Exit status: 0 when every number is valid, 1 when at least one is invalid, 2 for "
    "a usage error, an unreadable input or a row without the field of --column.\n"
    "Examples:\n"
    "  cnid check numbers.txt\n"
    "  cnid check --column 3 --header --format csv people.csv\n"
    "  cnid check --count < numbers.txt");
inline constexpr const char* kInfo =
    Mark("Show what numbers say about their holders, for a person to read");
// The second example pipes a column into info through '-', the standard-input form that kNumbers
// describes.
inline constexpr const char* kInfoFooter = Mark(
    "Examples:\n"
    "  cnid info 11010519491231002X\n"
    "  cut -f 1 numbers.tsv | cnid info --format jsonl -");
inline constexpr const char* kConvert = Mark(
    "Convert 15-digit numbers to 18 characters and valid 18-character numbers to 15 "
    "digits");
// The rule stated here (15 characters go to 18, anything else is read as 18) is what --to does at
// its default, which ConvertOptions holds as 0; the century 19 is the default of --century.
inline constexpr const char* kConvertFooter = Mark(
    "A 15-character line is converted to 18 characters, any other line is read as an "
    "18-character number. The century of a 15-digit number is 19 unless chosen.\n"
    "Examples:\n"
    "  cnid convert old-numbers.txt\n"
    "  cnid convert --to 15 --format jsonl numbers.txt");
inline constexpr const char* kGenerate =
    Mark("Generate valid (or deliberately invalid) numbers to standard output or a file");
// Summary of `cnid regions`; its columns are spelled out in kRegionsFooter.
inline constexpr const char* kRegionsCommand = Mark(
    "List the region codes of the chosen editions, one row a code, for joins in SQL and "
    "spreadsheets");
// The column names here are those of kColumns in the regions command and its jsonl keys; renaming
// one there means rewording this text, which also changes its lookup key.
inline constexpr const char* kRegionsFooter = Mark(
    "Columns (and jsonl keys): region_code; region, the full name; level: province, "
    "prefecture or county; first_year and last_year, of the first and the last edition that "
    "list the code; status: current when the latest edition lists it, else abolished. "
    "region_code and region are named as in the records of check, convert and generate, so "
    "that the two join on region_code.\n"
    "Examples:\n"
    "  cnid regions --output-header > regions.tsv\n"
    "  cnid regions --regions 2011 --format csv --output-header");

// Options shared by the commands that read numbers.
inline constexpr const char* kFiles =
    Mark("Files to read, one number a line; '-' or none: standard input");
// A '-' reads further numbers from standard input, one per line, as the example in kInfoFooter
// does.
inline constexpr const char* kNumbers =
    Mark("The numbers to describe; '-': the lines of standard input, one number a line");
inline constexpr const char* kColumn =
    Mark("Read the number from field N (from 1) of CSV or TSV rows");
inline constexpr const char* kDelimiter =
    Mark("Field delimiter of --column: ',' (default) or '\\t' (tab)");
inline constexpr const char* kHeader = Mark(
    "The first row of each file is a header, never judged; tsv and csv output then begin "
    "with a row naming the fields, the number's as the first file's header names it");
// The conditions this option needs are spelled out in full in kAnnotateNeeds.
inline constexpr const char* kAnnotate = Mark(
    "Write every input row whole, with the verdict's fields appended as new columns "
    "(needs --column)");
inline constexpr const char* kClean = Mark(
    "Remove blanks (no-break and zero-width spaces too) and turn full-width digits and X into "
    "ASCII before judging; the output gains the cleaned text");

// Errors 15 and 16 named here are the two that kErrorsIntro says only the strict rules give;
// AddRulesOption accepts exactly the words menu and strict.
inline constexpr const char* kRules = Mark(
    "The rules to judge by: strict (default; also error 15 for a text that is not 18 "
    "characters long and error 16 for a birth date after today) or menu (exactly the "
    "interactive program's verdict)");

// Output options.
inline constexpr const char* kFormat = Mark("Output format: tsv (default), csv or jsonl");
inline constexpr const char* kInfoFormat = Mark(
    "Output format: text (default, the holder report), or the records of check as tsv, csv "
    "or jsonl");
// jsonl is UTF-8 whatever is chosen: the regions command, for one, writes jsonl in UTF-8 and uses
// this character set only for tsv and csv.
inline constexpr const char* kEncoding = Mark(
    "Character set of input and output: utf-8 (default), gbk or gb18030; jsonl is always "
    "UTF-8");
inline constexpr const char* kCrlf = Mark("End output lines with CR LF");
// This is the flag the regions examples use; the regions writer adds no header row to jsonl,
// matching the tsv and csv named here.
inline constexpr const char* kOutputHeader = Mark("Begin tsv and csv with a row naming the fields");
inline constexpr const char* kFields = Mark(
    "The fields of each record, in this order: their jsonl keys, or region_status, "
    "comma-separated (default: those of the format)");
// Two %s: the word given, then the list it should have been one of, filled in that order.
inline constexpr const char* kUnknownField = Mark("'%s' is not one of %s");

// The region table.
inline constexpr const char* kRegions = Mark(
    "Region codes to accept: all (default; every code that any edition of GB/T 2260 from "
    "1980 to 2023 lists), all-history (the same; generate also draws abolished codes), "
    "2011 (the interactive program's table) or a year (the last edition published in or "
    "before it)");
// This is the --permits flag that AddRegionOptions adds next to --regions.
inline constexpr const char* kPermits = Mark(
    "Also accept 810000, 820000 and 830000, the codes of the residence permits of Hong "
    "Kong, Macao and Taiwan residents");

// check.
inline constexpr const char* kOnlyValid = Mark("Write only the records of valid numbers");
inline constexpr const char* kOnlyInvalid = Mark("Write only the records of invalid numbers");
// With this totals mode, as with --quiet, --annotate is refused, as kAnnotateNeeds says.
inline constexpr const char* kCount =
    Mark("Write totals only: lines, valid, invalid and how often each error number occurred");
inline constexpr const char* kQuiet = Mark("Write nothing; the exit status tells");

// convert.
inline constexpr const char* kTo =
    Mark("Convert only to this length, 15 or 18; lines of the other kind are refused");
// Its default 19 is the century of ConvertOptions, and the option accepts whole numbers from 10 to
// 99 only.
inline constexpr const char* kCentury =
    Mark("Century of the birth year of 15-digit numbers (default 19)");
// Convert declares this flag to exclude --century, so the two cannot be given together.
inline constexpr const char* kCenturyFromToday = Mark(
    "Take the century from today's date, as the interactive program does: a two-digit "
    "year up to this year's is in this century");

// generate.
inline constexpr const char* kGenerateFooter = Mark(
    "Numbers are drawn from the codes in force today; --regions all-history adds the "
    "abolished ones. With --regions 2011 and without filters, --seed 0 gives the numbers "
    "of the interactive program, and with --format sids --reports --numbered its file "
    "SIDS.Txt byte for byte (on the same date). With filters every admissible number is "
    "equally likely. Birth dates lie from 1840-01-01 to today; without --born or --age, "
    "in the hundred years before this one; an open start lies 100 years before the end.\n"
    "Examples:\n"
    "  cnid generate -n 1000 -o numbers.txt\n"
    "  cnid generate -n 50 --region 4201 --born 1990..1999 --sex f --format csv\n"
    "  cnid generate -n 1000 --invalid check,date --format jsonl\n"
    "  cnid generate --regions 2011 --seed 0 -n 1000 --format sids --reports --numbered "
    "-o SIDS.Txt");
inline constexpr const char* kGenerateCount = Mark("How many numbers to make (default 1)");
// The range 0 to 4294967295 is that of an unsigned 32-bit value.
inline constexpr const char* kSeed = Mark(
    "Seed of the random source, 0 to 4294967295 (default: from the system's random "
    "source; --verbose shows it)");
// A prefix of any other length is refused in the words of kRegionPrefixMalformed.
inline constexpr const char* kRegionPrefix =
    Mark("Only region codes that begin with PREFIX: 2, 4 or 6 digits; may be repeated");
inline constexpr const char* kCountyOnly =
    Mark("Only county-level region codes (those not ending in 00)");
// Either end of FROM..TO may be a year or a full date; the --born refusals are the kBorn messages
// further down.
inline constexpr const char* kBorn = Mark(
    "Birth dates from FROM to TO, each a year or a date YYYY-MM-DD; either may be left out; a "
    "year or a date alone is the whole of it");
// Ages count whole years up to today, so the birth dates they admit shift with the date of the
// run.
inline constexpr const char* kAge =
    Mark("Holders aged A to B whole years today; either may be left out");
inline constexpr const char* kSex = Mark("Only women's (f) or only men's (m) numbers");
// This flag cannot be joined with --invalid, as kUniqueWithInvalid says.
inline constexpr const char* kUnique =
    Mark("No number twice; an error when the filters admit fewer numbers than asked for");
// The kinds are comma-separated, and each spoilt number fails in exactly one of them.
inline constexpr const char* kInvalid = Mark(
    "Make numbers that fail on purpose, each in one of these ways (comma-separated): "
    "check, date, region, sequence, length, chars");
inline constexpr const char* kGenerateFormat = Mark(
    "Output format: plain (default, one number a line), tsv, csv, jsonl, or sids (the "
    "interactive program's SIDS.Txt, always GBK with CR LF)");
inline constexpr const char* kReports = Mark("sids: follow each number with its holder report");
inline constexpr const char* kNumbered =
    Mark("sids: put a numbering line before each record and a blank line after it");
// If the file cannot be made or written, the messages are kCannotCreate and kCannotWriteFile.
inline constexpr const char* kOutputFile =
    Mark("Write to FILE; a new or regular FILE appears only once it is complete");
inline constexpr const char* kVerbose =
    Mark("Say on standard error the seed and how many numbers the filters admit");
// kSidsOnly and kRecordsOnly each take one %s, the option that does not fit the chosen format.
inline constexpr const char* kSidsOnly = Mark("%s needs --format sids");
inline constexpr const char* kRecordsOnly = Mark("%s needs --format tsv, csv or jsonl");
inline constexpr const char* kNoReportOfInvalid =
    Mark("--reports: numbers made to fail have no holder report");
// Three %s in a row: the seed, the count of admissible numbers, and a tail that follows numbers
// with no space, so whatever fills the tail brings its own separator, as the leading comma of
// kAsInteractive does.
inline constexpr const char* kGenerateSummary = Mark("seed %s, %s admissible numbers%s");
inline constexpr const char* kAsInteractive = Mark(", drawn as the interactive program draws");
// The two %s are the file's name and the system's reason.
inline constexpr const char* kCannotCreate = Mark("cannot create a file next to '%s': %s");
inline constexpr const char* kCannotWriteFile = Mark("cannot write '%s': %s");

// Requests that the generator refuses.
inline constexpr const char* kBornRangeMalformed =
    Mark("--born '%s': expected FROM..TO, each a year YYYY, a date YYYY-MM-DD or left out");
// Two %s: the --born text as given, then the date that does not exist.
inline constexpr const char* kBornNoSuchDay =
    Mark("--born '%s': there is no day %s in the calendar");
inline constexpr const char* kBornRangeReversed = Mark("--born '%s': FROM lies after TO");
// Ages are whole years from 0 to 999; a text of any other shape is refused here.
inline constexpr const char* kAgeRangeMalformed =
    Mark("--age '%s': expected A..B, whole years from 0 to 999");
inline constexpr const char* kAgeRangeReversed = Mark("--age '%s': A is above B");
// Two %s: the earliest birth date, then today's date.
inline constexpr const char* kNoBirthDateLeft =
    Mark("no birth date lies in the range asked (births lie from %s to today, %s)");
inline constexpr const char* kUnknownInvalidKind = Mark("--invalid: unknown kind '%s' (kinds: %s)");
inline constexpr const char* kRegionPrefixMalformed =
    Mark("--region '%s': expected 2, 4 or 6 digits");
// Shown when the region filters leave no listed code to draw from.
inline constexpr const char* kNoRegionMatches =
    Mark("no listed region code matches the region filters");
inline constexpr const char* kUniqueWithInvalid =
    Mark("--unique and --invalid do not go together: spoilt numbers can repeat");
// The first %s is the count the filters admit and the second the count asked for, filled in that
// order.
inline constexpr const char* kTooFewForUnique =
    Mark("--unique: the filters admit %s numbers, fewer than the %s asked for");

// The progress display on a terminal: "1.50 M lines  750.0 k lines/s  [...]  0:00:06 left".
inline constexpr const char* kLinesUnit = Mark("lines");
// The unit for counted numbers, used in place of kLinesUnit.
inline constexpr const char* kNumbersUnit = Mark("numbers");
// Filled with a rate and its unit: 750.0 k lines gives 750.0 k lines/s, as in the display shown
// above.
inline constexpr const char* kPerSecond = Mark("%s/s");
// Likewise, 0:00:06 gives 0:00:06 left.
inline constexpr const char* kTimeLeft = Mark("%s left");

// cnid help errors: the findings, each with what it means (core/error_list.h
// holds the meanings, which the catalogues translate too).
inline constexpr const char* kErrorsIntro = Mark(
    "The error numbers of check, info and convert: the message the program writes\n"
    "and what it means. 1 to 12 are those of the interactive program's query, 13 and\n"
    "14 those of its conversion of 15 digits to 18; only the strict rules give 15\n"
    "and 16 (--rules strict, the command line's default).");

// Messages of usage errors and unreadable input, after "cnid: COMMAND: ".
inline constexpr const char* kCannotOpen = Mark("cannot open '%s': %s");
inline constexpr const char* kCannotRead = Mark("cannot read '%s': %s");
inline constexpr const char* kCannotWrite = Mark("cannot write the output: %s");
// This one has no %s, so it is shown as it stands.
inline constexpr const char* kOutOfMemory = Mark("not enough memory");
inline constexpr const char* kInvalidBytes = Mark("%s: line %s: not valid %s text");
// Three %s: the input's name, the line number and the byte limit that the row passed.
inline constexpr const char* kOverlongRow =
    Mark("%s: line %s: longer than %s bytes; judged invalid, only its first bytes kept");
// Two %s, the input's name and the line where the unclosed quoted field begins.
inline constexpr const char* kOpenQuote =
    Mark("%s: line %s: a quoted field opens here and is still open at the end of the file");
// Four %s: the input's name, the line, the field asked for, then how many fields the row has.
inline constexpr const char* kMissingField = Mark("%s: line %s: has no field %s, only %s");
// Points to a wrong --delimiter because no row at all reaches the field, which fits a different
// split better than one short row.
inline constexpr const char* kNoRowHasField = Mark(
    "%s: no row has a field %s, the longest has %s: are its fields split by another "
    "--delimiter?");
// Four %s: the input's name, the line, the row's field count, then the first row's count.
inline constexpr const char* kWiderRow = Mark(
    "%s: line %s: %s fields, more than the %s of the first row: written whole, the verdict "
    "after them");
inline constexpr const char* kMoreInvalidLines = Mark("%s lines in all could not be read");
// Names every condition at once, so one message covers each way that --annotate can be refused.
inline constexpr const char* kAnnotateNeeds = Mark(
    "--annotate needs --column with the delimiter ',' or tab, a --format only of the same form "
    "(csv or tsv), and neither --count nor --quiet");
inline constexpr const char* kUnknownCommand = Mark("unknown command '%s'");
inline constexpr const char* kNoCommand = Mark("no command given; try 'cnid --help'");
// Convert and generate throw this as a CommandError when run.
inline constexpr const char* kNotBuilt = Mark("not available in this build");
// The --regions check fills it with the text given and FirstEditionYear(), so the text abc gives
// 'abc' is not all, all-history, 2011 or a year from, followed by that year.
inline constexpr const char* kBadRegions =
    Mark("'%s' is not all, all-history, 2011 or a year from %s");

// The parser's refusals of a command line, after "cnid: COMMAND: ".
inline constexpr const char* kUnknownOption = Mark("unknown option '%s'");
inline constexpr const char* kUnexpectedArgument = Mark("unexpected argument '%s'");
// A refused option value: the option's name first, then the reason.
inline constexpr const char* kOptionValueRefused = Mark("%s: %s");
// Two %s: the value given, then the list of accepted values.
inline constexpr const char* kNotOneOf = Mark("'%s' is not one of %s");
// Three %s: the value, then the low and high ends of the range.
inline constexpr const char* kNotAWholeNumber = Mark("'%s' is not a whole number from %s to %s");
inline constexpr const char* kNotAValue = Mark("%s: '%s' is not a value it takes");
inline constexpr const char* kNeedsValue = Mark("%s needs a value");
// One %s, the option's name.
inline constexpr const char* kGivenTwice = Mark("%s may be given only once");
inline constexpr const char* kRequired = Mark("%s is required");
// Two %s, one for each option name.
inline constexpr const char* kNotTogether = Mark("%s and %s do not go together");
// This has no %s: it names nothing from the command line and points to cnid help instead.
inline constexpr const char* kUnreadableArguments =
    Mark("the arguments cannot be read; try 'cnid help'");

}  // namespace help

/// `format` (a Tr() text) with each "%s" replaced by the next of `values`.
std::string FillIn(const std::string& format, std::initializer_list<std::string> values);

}  // namespace cnid::cli

#endif  // CNID_CLI_I18N_HELP_TEXT_H_
