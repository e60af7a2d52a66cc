/* cnid: the rules of the resident identity numbers of the People's Republic of
 * China (GB 11643-1999) as a C library: every failed rule of a number, what a
 * valid number says about its holder, the 15 <-> 18 conversions, the region codes
 * of every edition of GB/T 2260, and the generation of numbers.
 *
 * C89-callable. Texts in and out are UTF-8. Nothing is allocated per number; a
 * table may be used by any number of threads at once. Functions that can be
 * misused return a negative value (CNID_MISUSE) and say why in cnid_last_error().
 */
#ifndef CNID_CNID_H
#define CNID_CNID_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define CNID_API
#else
#define CNID_API __attribute__((visibility("default")))
#endif

#define CNID_VERSION_MAJOR 1
#define CNID_VERSION_MINOR 0

/* A misuse: a null pointer, an unknown option value. */
#define CNID_MISUSE (-1)

/* The rules a number is judged by. Strict (the command line's default) adds
 * finding 15 for a text that is not 18 characters and 16 for a birth date after
 * the day of judging. The menu's rules are the interactive program's: they read
 * the first 18 characters and let any text after them pass, and they pass a
 * birth date after the day of judging.
 *
 * The day of judging is the local date of the clock, or the `today` of the
 * functions ending in _on. Under the strict rules every verdict depends on it
 * (through finding 16), and so does the age under both: a result that is stored
 * (an index, a cache) stays true only when it was judged on a day given. */
#define CNID_RULES_STRICT 0
#define CNID_RULES_MENU 1

/* The language of a finding's text. */
#define CNID_LANG_ZH 0 /* as the program writes it, e.g. "输入数据错误2：..." */
#define CNID_LANG_EN 1

/* The most findings one number can have. */
#define CNID_MAX_FINDINGS 10

/* A region table: the region codes of a choice of editions. */
typedef struct cnid_table cnid_table;

/* A day of the Gregorian calendar. */
typedef struct cnid_date {
  int year;
  int month; /* 1..12 */
  int day;   /* 1..31 */
} cnid_date;

/* The verdict on one number. The holder's facts (region, birth date, sex, age,
 * same-birthday estimate) are filled for a valid number; for an invalid one
 * they are zero (region_code -1, age -1, sex 0). */
typedef struct cnid_verdict {
  int valid;                                 /* 1 when finding_count is 0 */
  int finding_count;                         /* 0..CNID_MAX_FINDINGS */
  unsigned char findings[CNID_MAX_FINDINGS]; /* finding numbers, in the order found */
  char expected_check;                       /* the check character that positions 1..17
                                                call for; 0 when they are not 17 digits */
  char sex;                                  /* 'f' or 'm'; 0 when not valid */
  long region_code;                          /* positions 1..6; -1 when not valid */
  cnid_date birth;                           /* zeros when not valid */
  int age;            /* whole years on the day of judging; -1 when not valid,
                         and also for a valid number born after that day (which
                         only the menu's rules pass): it has no age yet, and
                         `valid` tells the two apart */
  long same_birthday; /* at least this many people share the holder's
                         birthday and sex; -1 when not valid */
  int reserved[8];    /* zero; room for later facts */
} cnid_verdict;

/* One region code of a table. */
typedef struct cnid_region {
  long code;
  const char* name; /* UTF-8, owned by the table */
  int level;        /* 1 province, 2 prefecture, 3 county */
  int first_year;   /* the first edition that lists it */
  int last_year;    /* the last edition that lists it */
} cnid_region;

/* The library's version, e.g. "1.0.0". */
CNID_API const char* cnid_version(void);

/* Why the last failed call on this thread failed; "" when none has failed yet.
 * Only a failure writes it: read it right after a call returned CNID_MISUSE or
 * NULL, since a call that succeeds leaves the text of an earlier failure (no
 * per-thread write on the path of every number). The text belongs to the
 * library and stays until this thread's next failed call or its end: copy it
 * to keep it longer. */
CNID_API const char* cnid_last_error(void);

/* Opens the table of `editions` ("all", "all-history", "2011" or a year, as
 * `cnid --regions` takes them); `permits` nonzero also admits the codes that
 * residence permits use. NULL for a bad choice (see cnid_last_error()). */
CNID_API cnid_table* cnid_table_open(const char* editions, int permits);
CNID_API void cnid_table_close(cnid_table* table);

/* How many codes the table lists, and the index-th of them (0-based, in code
 * order). cnid_region_at returns 1, or CNID_MISUSE for an index out of range. */
CNID_API size_t cnid_region_count(const cnid_table* table);
CNID_API int cnid_region_at(const cnid_table* table, size_t index, cnid_region* out);

/* The name of region `code` (UTF-8), NULL when the table does not list it. */
CNID_API const char* cnid_region_name(const cnid_table* table, long code);
/* The name of a cnid_region's `level` (1 "province", 2 "prefecture", 3 "county"),
 * as `cnid regions` and every binding write it; NULL for any other number. */
CNID_API const char* cnid_level_name(int level);

/* Judges the `len` bytes of `text` (UTF-8) by `rules`, with the age on today's
 * local date: 1 valid, 0 invalid, CNID_MISUSE. */
CNID_API int cnid_check(const cnid_table* table, const char* text, size_t len, int rules,
                        cnid_verdict* out);
/* The same with `today` in place of the local date (for the age and finding 16). */
CNID_API int cnid_check_on(const cnid_table* table, const char* text, size_t len, int rules,
                           cnid_date today, cnid_verdict* out);

/* Today's local date, as cnid_check reads it: for a caller that judges a batch
 * on one day with the _on forms. */
CNID_API cnid_date cnid_today(void);

/* Whether `rules` pass the `len` bytes of `text`: cnid_check's result without
 * the verdict, for the filter that needs no more. The region's name and the
 * holder's facts are never looked at, which makes it the faster question.
 * 1 valid, 0 invalid, CNID_MISUSE. */
CNID_API int cnid_is_valid(const cnid_table* table, const char* text, size_t len, int rules);
/* The same with `today` in place of the local date (for finding 16). */
CNID_API int cnid_is_valid_on(const cnid_table* table, const char* text, size_t len, int rules,
                              cnid_date today);

/* The text of finding `number` in `lang` (UTF-8); NULL for no such finding. */
CNID_API const char* cnid_finding_text(int number, int lang);

/* The century of a 15-digit number's two-digit birth year: 0 puts the years up to
 * the year of the day of judging in its century and the later ones in the century
 * before (as the interactive program does); 18, 19 or 20 puts every year in that
 * century. 19 is the default of every interface that has one (`cnid convert`,
 * the C++ layer, Python, SQL), so that the same number converts alike. */
#define CNID_CENTURY_FROM_TODAY 0
#define CNID_CENTURY_DEFAULT 19

/* 15 -> 18: writes the 18-character number and a NUL into `out`; the result is
 * judged by the strict rules on the local date. 1 converted, 0 refused (an empty
 * text in `out`; `findings`, which may be NULL, says why), CNID_MISUSE. */
CNID_API int cnid_to18(const cnid_table* table, const char* text, size_t len, int century,
                       char out[19], cnid_verdict* findings);
/* The same on the day `today` in place of the local date. */
CNID_API int cnid_to18_on(const cnid_table* table, const char* text, size_t len, int century,
                          cnid_date today, char out[19], cnid_verdict* findings);
/* The same with the result judged by `rules` (the two above judge it by the
 * strict ones), as `cnid convert --rules` does. */
CNID_API int cnid_to18_rules_on(const cnid_table* table, const char* text, size_t len, int century,
                                int rules, cnid_date today, char out[19], cnid_verdict* findings);
/* 18 -> 15: the 15-digit form of a number that `rules` pass on the local date,
 * and a NUL, into `out`; returns as cnid_to18. */
CNID_API int cnid_to15(const cnid_table* table, const char* text, size_t len, int rules,
                       char out[16], cnid_verdict* findings);
/* The same on the day `today` in place of the local date. */
CNID_API int cnid_to15_on(const cnid_table* table, const char* text, size_t len, int rules,
                          cnid_date today, char out[16], cnid_verdict* findings);

/* A source of generated numbers, as `cnid generate` makes them. */
typedef struct cnid_generator cnid_generator;

typedef struct cnid_generator_options {
  int has_seed;            /* 0: a seed from the system */
  unsigned long seed_low;  /* the seed, seed_high * 2^32 + seed_low, in two */
  unsigned long seed_high; /* halves of 32 bits, which C89's unsigned long holds
                              everywhere; today up to 4294967295: seed_high 0 */
  const char* region;      /* NULL or as `generate --region` */
  const char* born;        /* NULL or as `generate --born` */
  const char* age;         /* NULL or as `generate --age` */
  const char* sex;         /* NULL, "f" or "m" */
  int unique;              /* nonzero: no number twice */
  const char* invalid;     /* NULL, or a kind as `generate --invalid` */
  int county_only;         /* nonzero: county-level codes only, as `--county-only` */
  int reserved[7];
} cnid_generator_options;

/* NULL with cnid_last_error() for options that cannot be met. `options` may be
 * NULL for the defaults. The table must outlive the generator. */
CNID_API cnid_generator* cnid_generator_open(const cnid_table* table,
                                             const cnid_generator_options* options);
/* The next number and a NUL into `out`: 1, 0 when a unique draw is exhausted,
 * CNID_MISUSE. */
CNID_API int cnid_generator_next(cnid_generator* generator, char out[19]);
CNID_API void cnid_generator_close(cnid_generator* generator);

#ifdef __cplusplus
}
#endif

#endif /* CNID_CNID_H */
