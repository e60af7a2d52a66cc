"""Builds the extension cnid._cnid with the project's own CMake build, so that the
module carries the same rules, compiled from the same sources, as the program;
pyproject.toml holds the rest of the package's description."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        # CMake's build is the build folder itself, whose CMakeCache.txt marks it
        # as made, not a source, for the project's own checks.
        build = Path(self.get_finalized_command("build").build_base).resolve()
        subprocess.run(
            ["cmake", "-S", str(SOURCE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
             "-DCNID_TESTS=OFF", "-DCNID_BENCH=OFF", "-DCNID_SQLITE=OFF", "-DCNID_PYTHON=ON",
             f"-DPython3_EXECUTABLE={sys.executable}"],
            check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "cnid_python",
                        "--parallel", str(os.cpu_count() or 1)], check=True)
        target = Path(self.get_ext_fullpath(ext.name))
        built = build / "lib" / "python" / "cnid" / target.name
        if not built.exists():
            sys.exit(f"setup.py: CMake made no {built.name}: are Python's headers and pybind11 "
                     "installed (python3-dev, pybind11-dev)?")
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(built, target)


# The module's version is the project's, as cnid.__version__ says.
VERSION = re.search(r"project\(cnid VERSION ([0-9.]+)",
                    (SOURCE / "CMakeLists.txt").read_text()).group(1)

setup(
    version=VERSION,
    ext_modules=[Extension("cnid._cnid", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # build/ is the program's CMake build (make).
    options={"build": {"build_base": "build-python"}},
)
