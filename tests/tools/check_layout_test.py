"""tools/check_layout.sh passes a tree that holds every arrow the layers allow, and
fails, naming the file and the line, on a tree with one forbidden arrow of each rule.

The tree is a small one made here, one source per folder including each folder that
it may know, so that the test says what the rules are whatever the sources hold today.

    check_layout_test.py SOURCE_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1))

# Each folder's source and the headers it may include: every arrow that is allowed.
ALLOWED = {
    "engine/base/text.cc": ["engine/base/ascii.h"],
    "engine/text/charset.cc": ["engine/text/charset.h", "engine/base/ascii.h"],
    "engine/core/validator.cc": ["engine/core/validator.h", "engine/core/regions/region_table.h", "engine/base/ascii.h"],
    "engine/core/regions/region_table.cc": ["engine/core/regions/region_table.h", "engine/core/calendar.h",
                                     "engine/base/decimal_text.h"],
    "engine/generator/number_generator.cc": ["engine/generator/random_source.h", "engine/core/check_character.h",
                                      "engine/core/regions/region_table.h", "engine/base/ascii.h"],
    "engine/entry/number_reader.cc": ["engine/entry/number_reader.h", "engine/core/judge.h",
                                      "engine/text/characters.h", "engine/base/ascii.h"],
    "menu/console/line_editor.cc": ["menu/console/console.h", "menu/console/terminal/escape_sequences.h",
                               "menu/console/system/text_file.h", "engine/text/charset.h", "engine/base/ascii.h"],
    "menu/console/terminal/terminal_console.cc": ["menu/console/console.h", "engine/text/charset.h",
                                             "engine/base/retry_on_interrupt.h"],
    "menu/services/query_service.cc": ["menu/services/number_prompt.h", "menu/console/console.h",
                                  "menu/console/system/text_file.h", "engine/generator/random_source.h",
                                  "engine/core/validator.h", "engine/text/charset.h", "engine/base/ascii.h"],
    "menu/app/driver.cc": ["menu/app/main_menu.h", "menu/services/query_service.h",
                      "menu/console/terminal/terminal_console.h", "engine/core/regions/region_table.h",
                      "engine/generator/random_source.h", "engine/base/ascii.h"],
    "main.cc": ["menu/app/driver.h", "cli/commands/command_line.h", "lib/capi/capi.h",
                "engine/core/validator.h"],
    "lib/capi/capi.cc": ["cnid/cnid.h", "lib/capi/core_adapter.h", "engine/core/validator.h", "engine/generator/random_source.h",
                        "engine/text/charset.h", "engine/base/ascii.h"],
    "lib/python/cnid_module.cc": ["cnid/cnid.hpp"],
    "lib/sqlite/cnid_extension.cc": ["cnid/cnid.h"],
    "lib/postgres/cnid_extension.c": ["cnid/cnid.h"],
    "cli/i18n/help_text.cc": ["cli/i18n/help_text.h", "engine/text/charset.h", "engine/base/ascii.h"],
    "cli/stream/output_file.cc": ["cli/stream/held_signals.h", "cli/i18n/help_text.h",
                                  "engine/text/charset.h", "engine/base/retry_on_interrupt.h"],
    "cli/records/record_writer.cc": ["cli/records/number_record.h", "cli/stream/csv_field.h",
                                     "cli/i18n/help_text.h", "engine/generator/random_source.h",
                                     "engine/core/validator.h", "engine/text/charset.h", "engine/base/ascii.h"],
    "cli/commands/check_command.cc": ["cli/commands/command.h", "cli/records/record_writer.h",
                                      "cli/stream/output_file.h", "cli/i18n/help_text.h",
                                      "engine/generator/random_source.h", "engine/core/validator.h",
                                      "engine/text/charset.h", "engine/base/ascii.h"],
}

# One forbidden arrow of each rule: (the source that gets it, the line planted there).
VIOLATIONS = [
    ("engine/base/text.cc", '#include "engine/core/validator.h"'),
    ("engine/base/text.cc", '#include "engine/text/charset.h"'),
    ("engine/text/charset.cc", '#include "menu/console/console.h"'),
    ("engine/text/charset.cc", '#include "engine/core/validator.h"'),
    ("engine/core/validator.cc", '#include "menu/console/console.h"'),
    ("engine/core/validator.cc", '#include "menu/console/system/text_file.h"'),
    ("engine/core/validator.cc", '#include "engine/text/charset.h"'),
    ("engine/core/regions/region_table.cc", '#include "menu/services/holder_report.h"'),
    ("engine/core/validator.cc", '#include "engine/generator/random_source.h"'),
    ("engine/generator/number_generator.cc", '#include "menu/services/generator_service.h"'),
    ("engine/generator/number_generator.cc", '#include "menu/console/console.h"'),
    ("engine/generator/number_generator.cc", '#include "engine/text/charset.h"'),
    ("menu/console/line_editor.cc", '#include "engine/core/validator.h"'),
    ("menu/console/terminal/terminal_console.cc", '#include "engine/generator/random_source.h"'),
    ("menu/console/line_editor.cc", '#include "menu/services/query_service.h"'),
    ("menu/console/line_editor.cc", '#include "cli/stream/csv_field.h"'),
    ("menu/services/query_service.cc", '#include "menu/console/terminal/terminal_console.h"'),
    ("menu/services/query_service.cc", '#include "menu/app/main_menu.h"'),
    ("menu/services/query_service.cc", '#include "cli/records/number_record.h"'),
    ("cli/records/record_writer.cc", '#include "menu/services/fifteen_to_eighteen.h"'),
    ("cli/commands/check_command.cc", '#include "menu/console/console.h"'),
    ("cli/stream/output_file.cc", '#include "menu/console/system/text_file.h"'),
    ("cli/commands/check_command.cc", '#include "menu/app/driver.h"'),
    ("cli/stream/output_file.cc", '#include "cli/records/record_writer.h"'),
    ("cli/stream/output_file.cc", '#include "cli/commands/command.h"'),
    ("cli/i18n/help_text.cc", '#include "cli/records/number_record.h"'),
    ("cli/i18n/help_text.cc", '#include "cli/commands/command.h"'),
    ("cli/records/record_writer.cc", '#include "cli/commands/command.h"'),
    ("menu/app/driver.cc", '#include "cli/commands/command_line.h"'),
    ("lib/capi/capi.cc", '#include "cli/records/number_record.h"'),
    ("lib/capi/capi.cc", '#include "menu/services/holder_report.h"'),
    ("lib/capi/capi.cc", '#include "menu/console/console.h"'),
    ("engine/core/judge.cc", '#include "engine/entry/number_rules.h"'),
    ("engine/text/charset.cc", '#include "engine/entry/number_reader.h"'),
    # The products: the engine knows no front end, and the front ends never each other.
    ("engine/core/validator.cc", '#include "lib/capi/core_adapter.h"'),
    ("engine/core/validator.cc", '#include <cnid/cnid.h>'),
    ("engine/generator/number_generator.cc", '#include "cli/records/record_writer.h"'),
    ("engine/base/text.cc", '#include "menu/console/console.h"'),
    ("menu/app/driver.cc", '#include "lib/capi/core_adapter.h"'),
    ("menu/services/query_service.cc", '#include "cnid/cnid.h"'),
    ("cli/records/record_writer.cc", '#include "lib/capi/region_names.h"'),
    ("cli/commands/check_command.cc", '#include "cnid/cnid.hpp"'),
    ("lib/capi/capi.cc", '#include "menu/app/driver.h"'),
    ("lib/python/cnid_module.cc", '#include "engine/core/validator.h"'),
    ("lib/python/cnid_module.cc", '#include "lib/capi/core_adapter.h"'),
    ("lib/sqlite/cnid_extension.cc", '#include "engine/core/judge.h"'),
    ("lib/postgres/cnid_extension.c", '#include "engine/core/judge.h"'),
    ("lib/postgres/cnid_extension.c", '#include "lib/capi/core_adapter.h"'),
    ("lib/postgres/cnid_extension.c", '#include "cnid/cnid.hpp"'),
    # Written otherwise, the arrow is the same one.
    ("engine/core/validator.cc", '#  include <menu/console/console.h>'),
    ("engine/core/validator.h", '#include "menu/console/console.h"'),
]


class CheckLayout(unittest.TestCase):
    def check_tree(self, planted=()):
        """Runs the script on the allowed tree with the (source, line) pairs of `planted`
        added; returns its exit status and the (source, line) pairs it reports."""
        tree = tempfile.mkdtemp(prefix="check_layout_")
        self.addCleanup(shutil.rmtree, tree)
        os.makedirs(os.path.join(tree, "tools"))
        shutil.copy(os.path.join(SOURCE, "tools", "check_layout.sh"), os.path.join(tree, "tools"))
        sources = {source: [f'#include "{header}"' for header in headers]
                   for source, headers in ALLOWED.items()}
        for source, line in planted:
            sources.setdefault(source, []).append(line)
        for source, lines in sources.items():
            os.makedirs(os.path.join(tree, os.path.dirname(source)), exist_ok=True)
            with open(os.path.join(tree, source), "w", encoding="utf-8") as f:
                f.write("".join(line + "\n" for line in lines))
        # The script lists the sources as git does: a repository without a commit is enough.
        subprocess.run(["git", "init", "-q", tree], check=True)
        result = subprocess.run(["bash", os.path.join(tree, "tools", "check_layout.sh")],
                                capture_output=True, text=True)
        reported = [re.match(r"^([\w/]+\.(?:c|cc|h)):[0-9]+:(.*)$", line)
                    for line in result.stderr.splitlines()]
        return result, [(match[1], match[2]) for match in reported if match]

    def test_every_allowed_arrow_passes(self):
        result, reported = self.check_tree()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertEqual(reported, [])

    def test_each_forbidden_arrow_fails_naming_it(self):
        result, reported = self.check_tree(VIOLATIONS)
        self.assertEqual(result.returncode, 1, result.stderr)
        # Every planted arrow once, by its file and text, and no allowed one.
        self.assertCountEqual(reported, VIOLATIONS, result.stderr)


if __name__ == "__main__":
    unittest.main()
