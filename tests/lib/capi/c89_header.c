/* cnid.h as a C89 program meets it. This file is only compiled, never run (see
 * CMakeLists.txt), as C89 with every warning an error, so that nothing of a
 * later C (long long, // comments, inline, bool, declarations after statements)
 * can enter the header unseen. */
#include <cnid/cnid.h>
#include <string.h>

int judge_and_draw(const char* text, char out[19]) {
  cnid_table* table = cnid_table_open("all", 0);
  cnid_generator_options options;
  cnid_generator* generator;
  cnid_verdict verdict;
  int valid;
  if (table == NULL) return CNID_MISUSE;
  valid = cnid_check(table, text, strlen(text), CNID_RULES_STRICT, &verdict) == 1 &&
          cnid_is_valid(table, text, strlen(text), CNID_RULES_STRICT) == 1;
  memset(&options, 0, sizeof options);
  options.has_seed = 1;
  options.seed_low = 4294967295UL;
  options.seed_high = 0UL;
  generator = cnid_generator_open(table, &options);
  if (generator != NULL) {
    cnid_generator_next(generator, out);
    cnid_generator_close(generator);
  }
  cnid_table_close(table);
  return valid;
}
