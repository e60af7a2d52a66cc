# fish completion for cnid: its commands, their options and the values they take.
set -l commands check info convert generate regions help
complete -c cnid -f
complete -c cnid -n "not __fish_seen_subcommand_from $commands" -a check -d 'Validate numbers, one a line or one column of CSV/TSV'
complete -c cnid -n "not __fish_seen_subcommand_from $commands" -a info -d 'Show what numbers say about their holders'
complete -c cnid -n "not __fish_seen_subcommand_from $commands" -a convert -d 'Convert between 15 and 18 characters'
complete -c cnid -n "not __fish_seen_subcommand_from $commands" -a generate -d 'Generate valid (or deliberately invalid) numbers'
complete -c cnid -n "not __fish_seen_subcommand_from $commands" -a regions -d 'List the region codes of the chosen editions'
complete -c cnid -n "not __fish_seen_subcommand_from $commands" -a help -d 'Show the usage of cnid or of one command'
complete -c cnid -n "not __fish_seen_subcommand_from $commands" -s V -l version -d 'Show the version'
complete -c cnid -s h -l help -d 'Show the help'
complete -c cnid -n "__fish_seen_subcommand_from help" -a "$commands errors"

# Reading numbers: check and convert.
for command in check convert
    complete -c cnid -n "__fish_seen_subcommand_from $command" -F
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l column -x -d 'Read the number from field N of CSV/TSV rows'
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l delimiter -x -a ', \t ; |' -d 'Field delimiter of --column'
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l header -d 'The first row is a header, never judged'
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l clean -d 'Remove blanks, make full-width digits and X ASCII'
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l format -x -a 'tsv csv jsonl' -d 'Output format'
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l encoding -x -a 'utf-8 gbk gb18030' -d 'Character set of input, tsv and csv'
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l crlf -d 'End output lines with CR LF'
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l only-valid -d 'Write only the records of valid numbers'
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l only-invalid -d 'Write only the records of invalid numbers'
end
complete -c cnid -n "__fish_seen_subcommand_from check" -l count -d 'Write totals only'
complete -c cnid -n "__fish_seen_subcommand_from check" -l annotate -d 'Write each row whole with the verdict appended (needs --column)'
complete -c cnid -n "__fish_seen_subcommand_from check" -s q -l quiet -d 'Write nothing; the exit status tells'
complete -c cnid -n "__fish_seen_subcommand_from convert" -l to -x -a '15 18' -d 'Convert only to this length'
complete -c cnid -n "__fish_seen_subcommand_from convert" -l century -x -d 'Century of 15-digit birth years (10-99)'
complete -c cnid -n "__fish_seen_subcommand_from convert" -l century-from-today -d "Take the century from today's date"
complete -c cnid -n "__fish_seen_subcommand_from info" -l format -x -a 'text tsv csv jsonl' -d 'Output format'

# The fields of records, and their names as a first row.
set -l fields input number cleaned result valid errors expected_check region_code region in_force current birth_date sex age same_birthday region_status
for command in check info convert generate
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l fields -x -a "$fields" -d 'Fields of each record, comma-separated'
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l output-header -d 'tsv, csv: a row naming the fields'
end

# The region codes every command accepts.
for command in check info convert generate regions
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l regions -x -a 'all all-history 2011' -d 'Region codes to accept: all, all-history, 2011 or a year'
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l permits -d 'Also the codes of residence permits of Hong Kong, Macao and Taiwan residents'
end

# The rules that check, info and convert judge by.
for command in check info convert
    complete -c cnid -n "__fish_seen_subcommand_from $command" -l rules -x -a 'strict menu' -d 'The rules to judge by: strict or menu'
end

# generate.
complete -c cnid -n "__fish_seen_subcommand_from generate" -s n -l count -x -d 'How many numbers'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l seed -x -d 'Seed of the random sequence'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l verbose -d 'Print the seed'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l region -x -d 'Region code prefix (2, 4 or 6 digits)'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l born -x -d 'Birth dates FROM..TO'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l age -x -d 'Ages A..B today'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l sex -x -a 'f m' -d 'Sex of the holders'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l county-only -d 'Only county-level regions'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l unique -d 'No number twice'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l invalid -x -a 'check date region sequence length chars' -d 'Numbers that fail on purpose'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l format -x -a 'plain tsv csv jsonl sids' -d 'Output format'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l reports -d 'sids: holder reports'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l numbered -d 'sids: numbering lines'
complete -c cnid -n "__fish_seen_subcommand_from generate" -s o -l output -r -F -d 'Write to FILE'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l encoding -x -a 'utf-8 gbk gb18030' -d 'Character set of the output (jsonl: UTF-8)'
complete -c cnid -n "__fish_seen_subcommand_from generate" -l crlf -d 'End lines with CR LF'

# regions.
complete -c cnid -n "__fish_seen_subcommand_from regions" -l format -x -a 'tsv csv jsonl' -d 'Output format'
complete -c cnid -n "__fish_seen_subcommand_from regions" -l encoding -x -a 'utf-8 gbk gb18030' -d 'Character set of tsv and csv'
complete -c cnid -n "__fish_seen_subcommand_from regions" -l crlf -d 'End lines with CR LF'
complete -c cnid -n "__fish_seen_subcommand_from regions" -l output-header -d 'tsv, csv: a row naming the columns'
