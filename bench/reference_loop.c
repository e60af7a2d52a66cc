/* The yardsticks of check_speed.sh: the plainest single-threaded loops that judge
 * numbers as cnid check does for the common shape (18 characters, 17 digits and
 * a digit or X, the region in a byte table of every listed code, the birth date,
 * the weighted sum), reading 1 MiB at a time with read() and finding lines with
 * memchr, with nothing else around them. Two forms of the same judging:
 *
 *   scalar  the digits tested, weighted and read into fields one by one;
 *   ssse3   an 18-character line found by its newline at byte 18, its first 16
 *           characters tested at once, weighted with one pmaddubsw and read into
 *           fields from the same digit pairs (needs SSSE3; else the scalar form).
 *
 *   usage: reference_loop scalar|ssse3 CODES INPUT [OUTPUT]
 *
 * CODES holds the listed region codes, one a line. Without OUTPUT it prints how
 * many lines were valid; with it, it writes each line and its verdict
 * ("line\tvalid" or "line\tinvalid") there. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HAVE_X86 1
#endif

enum { kReadBytes = 1 << 20 };

static unsigned char listed[1000000];

static int date_valid(int year, int month, int day) {
  static const unsigned char days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1840 || month < 1 || month > 12 || day < 1) return 0;
  const int leap = month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= days[month - 1] + leap;
}

static int check_matches(const char* s, int sum) {
  return (s[17] == "10X98765432"[sum % 11]) | (s[17] == 'x' && sum % 11 == 2);
}

static int judge_scalar(const char* s, size_t length) {
  static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int d[17];
  int sum = 0;
  if (length != 18) return 0;
  for (int i = 0; i < 17; ++i) {
    const unsigned digit = (unsigned char)s[i] - '0';
    if (digit > 9) return 0;
    d[i] = (int)digit;
    sum += d[i] * weights[i];
  }
  if (!listed[d[0] * 100000 + d[1] * 10000 + d[2] * 1000 + d[3] * 100 + d[4] * 10 + d[5]]) return 0;
  if (!date_valid(d[6] * 1000 + d[7] * 100 + d[8] * 10 + d[9], d[10] * 10 + d[11],
                  d[12] * 10 + d[13]))
    return 0;
  return check_matches(s, sum);
}

#ifdef HAVE_X86
__attribute__((target("ssse3"))) static int judge_ssse3(const char* s, size_t length) {
  if (length != 18) return 0;
  const __m128i digits = _mm_sub_epi8(_mm_loadu_si128((const __m128i*)s), _mm_set1_epi8('0'));
  /* A byte below '0' wraps above 9: one unsigned compare tests all sixteen. */
  const __m128i over = _mm_cmpeq_epi8(_mm_max_epu8(digits, _mm_set1_epi8(9)), _mm_set1_epi8(9));
  const unsigned d16 = (unsigned char)s[16] - '0';
  if (_mm_movemask_epi8(over) != 0xFFFF || d16 > 9) return 0;
  const __m128i weights = _mm_setr_epi8(7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4);
  const __m128i products = _mm_madd_epi16(_mm_maddubs_epi16(digits, weights), _mm_set1_epi16(1));
  __m128i sums = _mm_add_epi32(products, _mm_shuffle_epi32(products, 0x4E));
  sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, 0xB1));
  const int sum = _mm_cvtsi128_si32(sums) + (int)d16 * 2;
  /* The digit pairs: region 00 00 00, year 00 00, month, day. */
  const __m128i pairs = _mm_maddubs_epi16(digits, _mm_set1_epi16(0x010A));
  unsigned short p[8];
  _mm_storeu_si128((__m128i*)p, pairs);
  if (!listed[p[0] * 10000 + p[1] * 100 + p[2]]) return 0;
  if (!date_valid(p[3] * 100 + p[4], p[5], p[6])) return 0;
  return check_matches(s, sum);
}
#endif

typedef int (*judge_fn)(const char*, size_t);

static int write_all(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written <= 0) return 0;
    bytes += written;
    length -= (size_t)written;
  }
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  judge_fn judge = judge_scalar;
#ifdef HAVE_X86
  if (strcmp(argv[1], "ssse3") == 0 && __builtin_cpu_supports("ssse3")) judge = judge_ssse3;
#endif
  FILE* codes = fopen(argv[2], "r");
  const int in = open(argv[3], O_RDONLY);
  const int out = argc > 4 ? open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
  if (!codes || in < 0 || (argc > 4 && out < 0)) return 2;
  int code;
  while (fscanf(codes, "%d", &code) == 1) listed[code % 1000000] = 1;
  fclose(codes);
  /* 16 spare bytes behind the data, so that a vector load at a line's start
   * never reads past the buffer. */
  char* buffer = malloc(kReadBytes + 4096 + 16);
  char* written = out >= 0 ? malloc(2 * (kReadBytes + 4096)) : NULL;
  size_t held = 0;
  unsigned long count = 0;
  for (;;) {
    const ssize_t got = read(in, buffer + held, kReadBytes);
    if (got < 0) return 2;
    const size_t end = held + (size_t)got;
    size_t start = 0;
    size_t written_length = 0;
    for (;;) {
      const char* line = buffer + start;
      const char* newline = end - start > 18 && line[18] == '\n'
                                ? line + 18
                                : memchr(line, '\n', end - start);
      if (newline == NULL) {
        if (got > 0) break;
        if (start == end) break;
        newline = buffer + end; /* the last line, without its line end */
      }
      const size_t length = (size_t)(newline - line);
      const int ok = judge(line, length);
      count += (unsigned long)ok;
      if (written) {
        memcpy(written + written_length, line, length);
        written_length += length;
        const char* verdict = ok ? "\tvalid\n" : "\tinvalid\n";
        const size_t verdict_length = ok ? 7 : 9;
        memcpy(written + written_length, verdict, verdict_length);
        written_length += verdict_length;
      }
      start = (size_t)(newline - buffer) + 1;
      if (start >= end) break;
    }
    if (written && !write_all(out, written, written_length)) return 2;
    if (got == 0) break;
    held = start < end ? end - start : 0;
    memmove(buffer, buffer + start, held);
    if (held > 4096) return 2; /* a line longer than the yardstick reads */
  }
  if (out >= 0) return close(out) != 0;
  printf("%lu\n", count);
  return 0;
}
