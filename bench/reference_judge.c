/* The yardstick of check_speed.sh: the plainest single-threaded loop that judges
 * numbers as cnid check does for the common shape - 18 characters, 17 digits and
 * a digit or X, the region in a byte table of every code, the birth date, the
 * weighted sum - with nothing else around it.
 *
 *   usage: reference_judge CODES INPUT [OUTPUT]
 *
 * CODES holds the listed region codes, one a line. Without OUTPUT it prints how
 * many lines were valid; with it, it writes each line and its verdict
 * ("line\tvalid" or "line\tinvalid") there. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned char listed[1000000];

static int days_in_month(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
  return days[month - 1];
}

static int valid(const char* s, size_t length) {
  static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int d[17];
  int sum = 0;
  if (length != 18) return 0;
  for (int i = 0; i < 17; ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    d[i] = s[i] - '0';
    sum += d[i] * weights[i];
  }
  if (!listed[d[0] * 100000 + d[1] * 10000 + d[2] * 1000 + d[3] * 100 + d[4] * 10 + d[5]]) return 0;
  const int year = d[6] * 1000 + d[7] * 100 + d[8] * 10 + d[9];
  const int month = d[10] * 10 + d[11];
  const int day = d[12] * 10 + d[13];
  if (year < 1840 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return 0;
  return s[17] == "10X98765432"[sum % 11];
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  FILE* codes = fopen(argv[1], "r");
  FILE* in = fopen(argv[2], "r");
  FILE* out = argc > 3 ? fopen(argv[3], "w") : NULL;
  if (!codes || !in || (argc > 3 && !out)) return 2;
  int code;
  while (fscanf(codes, "%d", &code) == 1) listed[code % 1000000] = 1;
  char line[4096];
  unsigned long count = 0;
  while (fgets(line, sizeof line, in)) {
    size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    const int ok = valid(line, length);
    count += (unsigned long)ok;
    if (out) {
      fwrite(line, 1, length, out);
      fputs(ok ? "\tvalid\n" : "\tinvalid\n", out);
    }
  }
  if (out) return fclose(out) != 0;
  printf("%lu\n", count);
  return 0;
}
