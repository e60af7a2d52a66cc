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
    "base/text.cc": ["base/ascii.h"],
    "text/charset.cc": ["text/charset.h", "base/ascii.h"],
    "core/validator.cc": ["core/validator.h", "core/regions/region_table.h", "base/ascii.h"],
    "core/regions/region_table.cc": ["core/regions/region_table.h", "core/calendar.h",
                                     "base/decimal_text.h"],
    "generator/number_generator.cc": ["generator/random_source.h", "core/check_character.h",
                                      "core/regions/region_table.h", "base/ascii.h"],
    "console/line_editor.cc": ["console/console.h", "console/terminal/escape_sequences.h",
                               "console/system/text_file.h", "text/charset.h", "base/ascii.h"],
    "console/terminal/terminal_console.cc": ["console/console.h", "text/charset.h",
                                             "base/retry_on_interrupt.h"],
    "services/query_service.cc": ["services/number_prompt.h", "console/console.h",
                                  "console/system/text_file.h", "generator/random_source.h",
                                  "core/validator.h", "text/charset.h", "base/ascii.h"],
    "app/driver.cc": ["app/main_menu.h", "services/query_service.h",
                      "console/terminal/terminal_console.h", "core/regions/region_table.h",
                      "generator/random_source.h", "base/ascii.h"],
    "app/main.cc": ["app/driver.h", "cli/commands/command_line.h"],
    "libcnid/capi.cc": ["libcnid/core_adapter.h", "core/validator.h", "generator/random_source.h",
                        "text/charset.h", "base/ascii.h"],
    "cli/i18n/help_text.cc": ["cli/i18n/help_text.h", "text/charset.h", "base/ascii.h"],
    "cli/stream/output_file.cc": ["cli/stream/held_signals.h", "cli/i18n/help_text.h",
                                  "text/charset.h", "base/retry_on_interrupt.h"],
    "cli/records/record_writer.cc": ["cli/records/number_record.h", "cli/stream/csv_field.h",
                                     "cli/i18n/help_text.h", "generator/random_source.h",
                                     "core/validator.h", "text/charset.h", "base/ascii.h"],
    "cli/commands/check_command.cc": ["cli/commands/command.h", "cli/records/record_writer.h",
                                      "cli/stream/output_file.h", "cli/i18n/help_text.h",
                                      "generator/random_source.h", "core/validator.h",
                                      "text/charset.h", "base/ascii.h"],
}

# One forbidden arrow of each rule: (the source that gets it, the line planted there).
VIOLATIONS = [
    ("base/text.cc", '#include "core/validator.h"'),
    ("base/text.cc", '#include "text/charset.h"'),
    ("text/charset.cc", '#include "console/console.h"'),
    ("text/charset.cc", '#include "core/validator.h"'),
    ("core/validator.cc", '#include "console/console.h"'),
    ("core/validator.cc", '#include "console/system/text_file.h"'),
    ("core/validator.cc", '#include "text/charset.h"'),
    ("core/regions/region_table.cc", '#include "services/holder_report.h"'),
    ("core/validator.cc", '#include "generator/random_source.h"'),
    ("generator/number_generator.cc", '#include "services/generator_service.h"'),
    ("generator/number_generator.cc", '#include "console/console.h"'),
    ("generator/number_generator.cc", '#include "text/charset.h"'),
    ("console/line_editor.cc", '#include "core/validator.h"'),
    ("console/terminal/terminal_console.cc", '#include "generator/random_source.h"'),
    ("console/line_editor.cc", '#include "services/query_service.h"'),
    ("console/line_editor.cc", '#include "cli/stream/csv_field.h"'),
    ("services/query_service.cc", '#include "console/terminal/terminal_console.h"'),
    ("services/query_service.cc", '#include "app/main_menu.h"'),
    ("services/query_service.cc", '#include "cli/records/number_record.h"'),
    ("cli/records/record_writer.cc", '#include "services/fifteen_to_eighteen.h"'),
    ("cli/commands/check_command.cc", '#include "console/console.h"'),
    ("cli/stream/output_file.cc", '#include "console/system/text_file.h"'),
    ("cli/commands/check_command.cc", '#include "app/driver.h"'),
    ("cli/stream/output_file.cc", '#include "cli/records/record_writer.h"'),
    ("cli/stream/output_file.cc", '#include "cli/commands/command.h"'),
    ("cli/i18n/help_text.cc", '#include "cli/records/number_record.h"'),
    ("cli/i18n/help_text.cc", '#include "cli/commands/command.h"'),
    ("cli/records/record_writer.cc", '#include "cli/commands/command.h"'),
    ("app/driver.cc", '#include "cli/commands/command_line.h"'),
    ("libcnid/capi.cc", '#include "cli/records/number_record.h"'),
    ("libcnid/capi.cc", '#include "services/holder_report.h"'),
    ("libcnid/capi.cc", '#include "console/console.h"'),
    # Written otherwise, the arrow is the same one.
    ("core/validator.cc", '#  include <console/console.h>'),
    ("core/validator.h", '#include "console/console.h"'),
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
        reported = [re.match(r"^([\w/]+\.(?:cc|h)):[0-9]+:(.*)$", line)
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
