/* A program of a libcnid user, built against an installed prefix: it judges the
 * crafted cases of tests/data/crafted_verdicts.tsv under both rules and fails on
 * any verdict the file does not give. Plain C, as a user of the header writes it.
 *   lib_consumer CRAFTED_VERDICTS_TSV */
#include <cnid/cnid.h>
#include <stdio.h>
#include <string.h>

/* `list` ("2,9", "" for none) as the text the verdict's findings make. */
static void FindingsText(const cnid_verdict* verdict, char* out) {
  int k;
  out[0] = '\0';
  for (k = 0; k < verdict->finding_count; ++k) {
    sprintf(out + strlen(out), k == 0 ? "%d" : ",%d", verdict->findings[k]);
  }
}

/* The `index`-th tab-separated field of `line` into `out`. */
static void Field(const char* line, int index, char* out, size_t room) {
  size_t length;
  while (index-- > 0) {
    line = strchr(line, '\t');
    if (line == NULL) {
      out[0] = '\0';
      return;
    }
    ++line;
  }
  length = strcspn(line, "\t\n");
  if (length >= room) length = room - 1;
  memcpy(out, line, length);
  out[length] = '\0';
}

/* The number of a row with its escapes (\0, \\) undone; its length. */
static size_t Unescape(const char* field, char* out) {
  size_t length = 0;
  for (; *field != '\0'; ++field) {
    if (field[0] == '\\' && field[1] != '\0') {
      ++field;
      out[length++] = *field == '0' ? '\0' : *field;
    } else {
      out[length++] = *field;
    }
  }
  return length;
}

int main(int argc, char** argv) {
  static const cnid_date judged_on = {2026, 12, 13};
  char line[512], field[256], number[256], found[64];
  int rows = 0, failures = 0, rules;
  FILE* cases;
  cnid_table* table;
  if (argc != 2 || (cases = fopen(argv[1], "r")) == NULL) {
    fprintf(stderr, "usage: lib_consumer CRAFTED_VERDICTS_TSV\n");
    return 2;
  }
  table = cnid_table_open("2011", 0);
  if (table == NULL) {
    fprintf(stderr, "cnid_table_open: %s\n", cnid_last_error());
    return 1;
  }
  while (fgets(line, sizeof line, cases) != NULL) {
    size_t length;
    if (line[0] == '#' || strncmp(line, "number\t", 7) == 0) continue;
    Field(line, 0, field, sizeof field);
    length = Unescape(field, number);
    for (rules = CNID_RULES_STRICT; rules <= CNID_RULES_MENU; ++rules) {
      cnid_verdict verdict;
      const int result = cnid_check_on(table, number, length, rules, judged_on, &verdict);
      Field(line, rules == CNID_RULES_MENU ? 1 : 2, field, sizeof field);
      FindingsText(&verdict, found);
      if (strcmp(found, field) != 0 || result != (field[0] == '\0')) {
        fprintf(stderr, "%s (rules %d): found '%s', expected '%s'\n", number, rules, found, field);
        ++failures;
      }
    }
    ++rows;
  }
  fclose(cases);
  cnid_table_close(table);
  printf("libcnid %s: %d crafted cases, %d failures\n", cnid_version(), rows, failures);
  return failures == 0 && rows > 0 ? 0 : 1;
}
