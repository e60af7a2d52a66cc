"""Every outside command that the build, the package build, the tests, the benchmarks
and CI call comes from a package that tools/install-deps.sh installs for that job.

The sources are read the way a shell, Python and CMake read them: the words in
command position of the shell scripts and of the Makefile's recipes, the argument
lists that the Python tests and benchmarks hand to subprocess, the programs that
CMake looks for or runs, and the modules Python imports. Each command is looked up
on this machine, its file mapped to its Debian package with dpkg, and the package
must be one a Debian minbase system already has (Essential or of priority required),
or one of the job's packages or something they depend on.

    external_commands_test.py SOURCE_DIR
"""

import ast
import os
import re
import shutil
import subprocess
import sys

SOURCE = os.path.abspath(sys.argv[1])

# Files that no job runs: the screenshots and the rebuild of the region data name
# their own packages, the fresh-machine run happens on the host, outside the
# system it builds, and pip runs setup.py (pyproject.toml names what it needs).
NOT_A_JOB = {"tools/screenshots.sh", "tools/render_pane.py", "tools/region_history.py",
             "tools/fresh-machine.sh", "setup.py"}
# The job each file serves, by the first prefix that matches; the rest is the build's.
# The bindings are built by any build that finds what they need, but required only
# by the test build and the package build.
JOBS = (("tests/", "test"), ("lib/python/", "test"), ("examples/", "test"), ("cmake/Bindings.cmake", "package"), ("bench/", "test"), ("fuzz/", "test"), (".ci/", "test"),
        ("tools/check_", "test"), ("tools/update-pot.sh", "test"),
        ("cmake/CPackProject.cmake", "package"), ("cmake/DebianCheck.cmake", "package"),
        ("cmake/DebianScripts.cmake", "package"), ("cmake/DebianStaging.cmake", "package"))
# The Makefile's targets that are not the build's.
MAKE_TARGET_JOBS = {"test": "test", "test-release": "test", "test-sanitize": "test",
                    "test-build": "test", "lint": "test", "bench": "test", "package": "package"}
# The commands of cnid itself, which the tests hand to the program in argument lists.
CNID_WORDS = {"check", "info", "convert", "generate", "help", "regions"}

SHELL_KEYWORDS = {"if", "then", "else", "elif", "fi", "do", "done", "while", "until", "case",
                  "esac", "in", "function", "select", "time", "!", "{", "}", "[", "[[", "]]",
                  "exec", "nohup", "sudo", "stdbuf"}
# Commands that run the command after their options; the value is the options that take
# a separate argument, and whether a plain argument (a duration) comes first.
WRAPPERS = {"env": ({"-u", "-C", "-S"}, False), "nice": ({"-n"}, False),
            "timeout": ({"-s", "-k"}, True), "xargs": ({"-I", "-n", "-P", "-d", "-a", "-L"}, False),
            "setpriv": (set(), False), "unshare": (set(), False), "prlimit": (set(), False)}
COMMAND_WORD = re.compile(r"^(?:[A-Za-z0-9_][A-Za-z0-9_.+-]*|/[A-Za-z0-9_./+-]+)$")
ASSIGNMENT = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)(?:\[[^]]*\])?\+?=(.*)$", re.S)


class ShellScanner:
    """The words in command position of a shell script; heredocs fed to Python are
    read as Python, other heredocs as shell (the stand-in scripts of the tests)."""

    def __init__(self, found):
        self.found = found  # callback(command)

    def scan(self, text):
        functions = set(re.findall(r"^\s*(?:function\s+)?([\w-]+)\s*\(\)", text, re.M))
        for words in self.segments(text):
            command = self.command_of(words)
            if command and command not in functions:
                self.found(command)

    def command_of(self, words):
        i = 0
        while i < len(words):
            word = words[i]
            assignment = ASSIGNMENT.match(word)
            if assignment:
                # The compiler that a Makefile recipe hands to CMake is a command too.
                if assignment.group(1) in ("CC", "CXX") and COMMAND_WORD.match(assignment.group(2)):
                    self.found(assignment.group(2))
                i += 1
            elif word in SHELL_KEYWORDS:
                i += 1
            elif word in ("for", "case", "local", "export", "declare", "readonly"):
                return None  # what follows is data, not a command
            elif word == "command":
                if i + 1 < len(words) and words[i + 1] in ("-v", "-V"):
                    return None  # a question whether it exists, not a call
                i += 1
            elif word in WRAPPERS:
                self.found(word)
                takes_argument, duration_first = WRAPPERS[word]
                i += 1
                while i < len(words) and (words[i].startswith("-") or ASSIGNMENT.match(words[i])):
                    i += 2 if words[i] in takes_argument else 1
                if duration_first:
                    i += 1
            else:
                return word if COMMAND_WORD.match(word) else None
        return None

    def segments(self, text):
        """Yields the word lists between control operators, command substitutions
        included; quoted text is a word, comments and arithmetic are left out."""
        words, word, i, quote = [], None, 0, None
        heredocs = []

        def end_word():
            nonlocal word
            if word is not None:
                words.append(word)
            word = None

        while i < len(text):
            c = text[i]
            if quote == "'":
                if c == "'":
                    quote = None
                else:
                    word += c
                i += 1
                continue
            if c == "\\" and i + 1 < len(text):
                if text[i + 1] != "\n":
                    word = (word or "") + text[i + 1]
                i += 2
                continue
            if c == "$" and text.startswith("$((", i):
                close = text.find("))", i)
                word = (word or "") + "$"
                i = close + 2 if close >= 0 else len(text)
                continue
            if c == "$" and text.startswith("${", i):
                depth, j = 0, i + 1
                while j < len(text):
                    depth += {"{": 1, "}": -1}.get(text[j], 0)
                    if depth == 0:
                        break
                    j += 1
                word = (word or "") + "$"
                i = j + 1
                continue
            if c == "$" and text.startswith("$(", i) or c == "`":
                # A command substitution: its own command, inside the word.
                end = self.substitution_end(text, i)
                inner = text[i + 2:end] if c == "$" else text[i + 1:end]
                yield from self.segments(inner)
                word = (word or "") + "$"
                i = end + 1
                continue
            if quote == '"':
                if c == '"':
                    quote = None
                else:
                    word += c
                i += 1
                continue
            if c in "'\"":
                quote = c
                word = word or ""
                i += 1
                continue
            if c == "#" and word is None:
                newline = text.find("\n", i)
                i = newline if newline >= 0 else len(text)
                continue
            if c == "(" and word is not None and ASSIGNMENT.match(word):
                # An array's elements are data.
                i = self.substitution_end(text, i - 1) + 1
                end_word()
                continue
            if text.startswith("<<", i) and not text.startswith("<<<", i):
                match = re.match(r"<<-?\s*(['\"]?)([\w]+)\1", text[i:])
                if match:
                    end_word()
                    heredocs.append((match.group(2), list(words)))
                    i += match.end()
                    continue
            if c == "\n" and heredocs:
                end_word()
                i += 1
                for delimiter, owner in heredocs:
                    body_end = re.compile(r"^[\t]*" + re.escape(delimiter) + r"$", re.M).search(text, i)
                    stop = body_end.start() if body_end else len(text)
                    body = text[i:stop]
                    if self.command_of(owner) in ("python3", "python"):
                        scan_python(body, self.found)
                    else:
                        yield from self.segments(body)
                    i = body_end.end() if body_end else len(text)
                heredocs = []
                if words:
                    yield words
                words = []
                continue
            if c in " \t":
                end_word()
                i += 1
                continue
            if c in "\n;|&(){}":
                end_word()
                if words:
                    yield words
                words = []
                i += 1
                continue
            if c in "<>":
                # A redirection: its target is no command.
                end_word()
                j = i
                while j < len(text) and text[j] in "<>&":
                    j += 1
                while j < len(text) and text[j] in " \t":
                    j += 1
                target = re.match(r"(\"[^\"]*\"|'[^']*'|[^\s;|&()<>]+)?", text[j:])
                i = j + target.end()
                continue
            word = (word or "") + c
            i += 1
        end_word()
        if words:
            yield words

    @staticmethod
    def substitution_end(text, start):
        """The index of the parenthesis (or backtick) that closes the one at start+1."""
        if text[start] == "`":
            end = text.find("`", start + 1)
            return end if end >= 0 else len(text)
        depth, j, quote = 0, start + 1, None
        while j < len(text):
            c = text[j]
            if quote:
                if c == quote:
                    quote = None
            elif c in "'\"":
                quote = c
            elif c == "(":
                depth += 1
            elif c == ")":
                depth -= 1
                if depth == 0:
                    return j
            j += 1
        return len(text)


def scan_python(text, found):
    """The programs a Python source runs, and the modules it imports."""
    tree = ast.parse(text)
    found("python3")
    for node in ast.walk(tree):
        if isinstance(node, (ast.List, ast.Tuple)) and node.elts:
            first = node.elts[0]
            if isinstance(first, ast.Constant) and isinstance(first.value, str) \
                    and COMMAND_WORD.match(first.value) and first.value not in CNID_WORDS:
                found(first.value)
                if first.value in ("sh", "bash") and len(node.elts) > 2 \
                        and isinstance(node.elts[2], ast.Constant) and isinstance(node.elts[2].value, str):
                    ShellScanner(found).scan(node.elts[2].value)
        elif isinstance(node, ast.Call) and isinstance(node.func, ast.Attribute) \
                and node.func.attr == "which" and node.args and isinstance(node.args[0], ast.Constant):
            found(node.args[0].value)
        elif isinstance(node, ast.Import):
            for alias in node.names:
                found("module:" + alias.name.split(".")[0])
        elif isinstance(node, ast.ImportFrom) and node.module and node.level == 0:
            found("module:" + node.module.split(".")[0])


def scan_cmake(text, found):
    """The programs a CMake file looks for or runs (targets of the build are left to
    the lookup, which does not find them)."""
    text = re.sub(r"#[^\n]*", "", text)
    loops = dict(re.findall(r"foreach\((\w+)\s+([^)]*)\)", text))
    for call in re.finditer(r"find_program\(\s*\w+\s+(?:NAMES\s+)?([^)]*)\)", text):
        for name in call.group(1).split():
            if name.isupper():
                break
            for variable, values in loops.items():
                if name == "${%s}" % variable:
                    for value in values.split():
                        found(value)
                    break
            else:
                found(name)
    for word in re.findall(r"\bCOMMAND\s+([^\s)]+)", text):
        if word == "Python3::Interpreter":
            found("python3")
        elif COMMAND_WORD.match(word):
            found(word)
    if re.search(r"find_package\(Python3\b", text):
        found("python3")


def scan_makefile(text, found_in_job):
    """The Makefile's recipes, each as shell, in the job of its target."""
    job = "build"
    for line in text.splitlines():
        rule = re.match(r"^([\w-]+)(?:\s+[\w%-]+)*\s*:(?!=)", line)
        if rule:
            job = MAKE_TARGET_JOBS.get(rule.group(1), "build")
        elif line.startswith("\t"):
            recipe = re.sub(r"\$\([^)]*\)", "$V", line.strip()).replace("$$", "$")
            ShellScanner(lambda command, job=job: found_in_job(command, job)).scan(recipe)


def job_of(relative):
    for prefix, job in JOBS:
        if relative.startswith(prefix):
            return job
    return "build"


def gather():
    """{(command, job): [files]} over the sources."""
    calls = {}

    def add(command, job, relative):
        calls.setdefault((command, job), set()).add(relative)

    for folder, subfolders, files in os.walk(SOURCE):
        # Build folders (whatever their names) hold what CMake made, not sources.
        subfolders[:] = [s for s in subfolders if s not in (".git", "__pycache__")
                         and not os.path.exists(os.path.join(folder, s, "CMakeCache.txt"))]
        for name in files:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, SOURCE)
            if relative in NOT_A_JOB:
                continue
            with open(path, "rb") as file:
                head = file.read(64)
            kind = None
            if name.endswith(".sh") or relative == ".ci/run" or re.match(rb"#!.*\bsh\b", head):
                kind = "shell"
            elif name.endswith(".py"):
                kind = "python"
            elif name == "CMakeLists.txt" or name.endswith(".cmake"):
                kind = "cmake"
            elif name == "Makefile":
                kind = "make"
            if kind is None:
                continue
            with open(path, encoding="utf-8") as file:
                text = file.read()
            job = job_of(relative)

            def found(command, job=job, relative=relative):
                add(command, job, relative)

            if kind == "shell":
                ShellScanner(found).scan(text)
            elif kind == "python":
                scan_python(text, found)
            elif kind == "cmake":
                scan_cmake(text, found)
            else:
                scan_makefile(text, lambda command, job, relative=relative: add(command, job, relative))
    # What CMake itself runs to build: the C++ compiler and the build tool.
    for command in ("cmake", "c++", "make"):
        add(command, "build", "CMakeLists.txt")
    return calls


# A fresh Debian machine's PATH: what is installed outside Debian's packages (in
# /usr/local, or a Python of one's own) is no answer for it.
DEBIAN_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"
DEBIAN_PYTHON = "/usr/bin/python3"


def locate(commands):
    """{command: file} of the commands and modules found on a Debian PATH."""
    files = {}
    modules = sorted(c[len("module:"):] for c in commands if c.startswith("module:"))
    if modules and os.access(DEBIAN_PYTHON, os.X_OK):
        # Debian's Python tells where it finds each module; those built into it have no file.
        origins = subprocess.run(
            [DEBIAN_PYTHON, "-c", "import importlib.util, sys\n"
             "for name in sys.argv[1:]:\n"
             "    try: found = importlib.util.find_spec(name)\n"
             "    except (ImportError, ValueError): found = None\n"
             "    print(name, found.origin if found and found.has_location else '')"] + modules,
            capture_output=True, text=True, check=True, cwd="/").stdout  # not the tests' own modules
        for line in origins.splitlines():
            name, _, origin = line.partition(" ")
            if origin:
                files["module:" + name] = origin
    for command in commands:
        if command.startswith(("/proc/", "/sys/", "/dev/")):
            continue  # a file the kernel serves, which tests read as input, never run
        if command.startswith("/"):
            # A command named by its path is no word: a machine without it fails.
            found = command
        elif not command.startswith("module:"):
            found = shutil.which(command, path=DEBIAN_PATH)
        else:
            continue
        if found:
            files[command] = found
    return files


def names_of(path):
    """The names under which dpkg may know a file: itself and where its links lead,
    each also without the /usr of a merged /usr (packages install /bin/cat)."""
    names = []
    for name in (path, os.path.realpath(path)):
        names.append(name)
        if name.startswith("/usr/"):
            names.append(name[len("/usr"):])
    return names


def owners(paths):
    """{path: package} for the files that dpkg knows, in one query."""
    names = sorted({name for path in paths for name in names_of(path)})
    listing = subprocess.run(["dpkg", "-S"] + names, capture_output=True, text=True).stdout
    owner = {}
    for line in listing.splitlines():
        packages, _, name = line.rpartition(": ")
        if packages and not line.startswith("diversion "):
            owner[name] = packages.split(", ")[0].split(":")[0]
    result = {}
    for path in paths:
        for name in names_of(path):
            if name in owner:
                result[path] = owner[name]
                break
    return result


def on_minbase(packages):
    """The packages that debootstrap's minbase installs: Essential, or of priority required."""
    listing = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Essential} ${Priority}\n"]
                             + sorted(packages), capture_output=True, text=True).stdout
    return {fields[0] for fields in map(str.split, listing.splitlines())
            if "yes" in fields[1:] or "required" in fields[1:]}


def installed_dependencies():
    """{package: the installed packages it depends on} from dpkg's database: every
    installed alternative of a dependency, and the providers of a virtual one."""
    listing = subprocess.run(
        ["dpkg-query", "-W", "-f=${db:Status-Abbrev}|${Package}|${Provides}|${Pre-Depends}, ${Depends}\n"],
        capture_output=True, text=True, check=True).stdout
    name = re.compile(r"([a-z0-9][a-z0-9.+-]*)(?::[a-z0-9]+)?(?:\s*\([^)]*\))?")
    providers, wanted = {}, {}
    for line in listing.splitlines():
        status, package, provides, depends = line.split("|", 3)
        if status.startswith("ii"):
            for provided in [package] + name.findall(provides):
                providers.setdefault(provided, set()).add(package)
            wanted[package] = name.findall(depends)
    return {package: {provider for needed in names for provider in providers.get(needed, ())}
            for package, names in wanted.items()}


def job_packages(job, dependencies):
    """The job's packages and, recursively, what they depend on."""
    listed = subprocess.run(["bash", os.path.join(SOURCE, "tools/install-deps.sh"), "--list", job],
                            capture_output=True, text=True, check=True).stdout.split()
    closure, pending = set(), list(listed)
    while pending:
        package = pending.pop()
        if package not in closure:
            closure.add(package)
            pending.extend(dependencies.get(package, ()))
    return closure


def own_names():
    """The project's name, which is its command's and its Python module's, and the names of
    its Debian packages, as the top CMakeLists.txt gives them (project(), cnid_package())."""
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as file:
        text = file.read()
    project = re.search(r"^project\((\w+)", text, re.M).group(1)
    packages = set(re.findall(r"^cnid_package\(\w+ ([a-z0-9][a-z0-9.+-]*)", text, re.M))
    return project, packages


def is_own(command, project):
    """The project's own command and modules: never an outside dependency, wherever they
    are found (the build tree, a pip install, the project's own packages)."""
    module = command[len("module:"):] if command.startswith("module:") else None
    if module is not None:
        return module == project or module.startswith(project + ".")
    return command == project


def main():
    if shutil.which("dpkg") is None:
        print("not a Debian system: nothing to check against")
        return 77
    project, own_packages = own_names()
    calls = {call: sources for call, sources in gather().items() if not is_own(call[0], project)}
    files = locate({command for command, _ in calls})
    package = owners(set(files.values()))
    minbase = on_minbase(set(package.values()))
    dependencies = installed_dependencies()
    allowed = {job: job_packages(job, dependencies) for job in ("build", "package", "test")}
    failures = []
    for (command, job), sources in sorted(calls.items()):
        path = files.get(command)
        if path is None:
            continue  # no command on a Debian PATH: a function, a target of the build, a word
        owner = package.get(path)
        shown = "%-24s %-22s %-8s %s" % (command, owner, job, " ".join(sorted(sources)))
        if owner is None:
            failures.append(shown + "  (%s is no package's)" % path)
        elif owner in allowed[job] or owner in minbase or owner in own_packages:
            print("ok   " + shown)
        else:
            failures.append(shown + "  (not installed by tools/install-deps.sh %s)" % job)
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
