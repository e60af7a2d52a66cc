# bash completion for cnid: its commands, their options and the values they take.
_cnid() {
  local cur prev command i
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  command=
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      check|info|convert|generate|regions|help) command=${COMP_WORDS[i]}; break ;;
    esac
  done

  local records='--format --encoding --crlf --output-header'
  local input='--column --delimiter --header --clean'
  local regions='--regions --permits'
  case $command in
    '')
      COMPREPLY=($(compgen -W 'check info convert generate regions help -h --help -V --version' -- "$cur"))
      return ;;
    help)
      COMPREPLY=($(compgen -W 'check info convert generate regions help errors' -- "$cur"))
      return ;;
  esac

  case $prev in
    --format)
      case $command in
        info) COMPREPLY=($(compgen -W 'text tsv csv jsonl' -- "$cur")) ;;
        generate) COMPREPLY=($(compgen -W 'plain tsv csv jsonl sids' -- "$cur")) ;;
        *) COMPREPLY=($(compgen -W 'tsv csv jsonl' -- "$cur")) ;;
      esac
      return ;;
    --encoding) COMPREPLY=($(compgen -W 'utf-8 gbk gb18030' -- "$cur")); return ;;
    --delimiter) COMPREPLY=($(compgen -W ', \\t ; |' -- "$cur")); return ;;
    --to) COMPREPLY=($(compgen -W '15 18' -- "$cur")); return ;;
    --regions) COMPREPLY=($(compgen -W 'all all-history 2011' -- "$cur")); return ;;
    --rules) COMPREPLY=($(compgen -W 'strict menu' -- "$cur")); return ;;
    --sex) COMPREPLY=($(compgen -W 'f m' -- "$cur")); return ;;
    --invalid)
      # A list: complete the kind after the last comma.
      local done_kinds=
      [[ $cur == *,* ]] && done_kinds=${cur%,*},
      COMPREPLY=($(compgen -P "$done_kinds" -W 'check date region sequence length chars' -- "${cur##*,}"))
      return ;;
    --fields)
      # A list: complete the field after the last comma.
      local done_fields=
      [[ $cur == *,* ]] && done_fields=${cur%,*},
      COMPREPLY=($(compgen -P "$done_fields" -W 'input number cleaned result valid errors
        expected_check region_code region in_force current birth_date sex age same_birthday
        region_status' -- "${cur##*,}"))
      return ;;
    -o|--output) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --column|--century|-n|--count|--seed|--region|--born|--age) return ;;
  esac

  local options
  case $command in
    check) options="$input --annotate $records --fields $regions --rules --only-valid --only-invalid --count -q --quiet" ;;
    info) options="--format --fields --output-header $regions --rules" ;;
    convert) options="$input $records --fields $regions --rules --only-valid --only-invalid --to --century --century-from-today" ;;
    generate) options="-n --count --seed --verbose --region --born --age --sex --county-only
                       --unique --invalid --format --output-header --fields --reports --numbered
                       -o --output --encoding --crlf $regions" ;;
    regions) options="$records $regions" ;;
  esac
  if [[ $cur == -* || $command == generate || $command == info || $command == regions ]]; then
    COMPREPLY=($(compgen -W "$options -h --help" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _cnid cnid
