#!/usr/bin/python3
"""Checks that every module the scripts in tools/ import is either part of Python's standard
library or declared, with its Debian package, in tools/python-packages.txt, and that every
declared module is imported by some script. Reads the scripts without running them, so a
generator's packages need not be installed.
    tools/check_python_imports.py        (ctest: PythonImportsDeclared)
"""
import ast
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def declared_modules(path):
    modules = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            if len(line) != 2:
                sys.exit(f"{path}:{number}: expected 'module debian-package'")
            modules[line[0]] = line[1]
    return modules


def imported_modules(path):
    """Top-level names of the absolute imports of one script, with their line numbers."""
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            for alias in node.names:
                yield alias.name.split(".")[0], node.lineno
        elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
            yield node.module.split(".")[0], node.lineno


def main():
    declared = declared_modules(os.path.join(HERE, "python-packages.txt"))
    used = set()
    errors = []
    scripts = sorted(n for n in os.listdir(HERE) if n.endswith(".py"))
    for name in scripts:
        for module, line in imported_modules(os.path.join(HERE, name)):
            used.add(module)
            if module not in sys.stdlib_module_names and module not in declared:
                errors.append(f"tools/{name}:{line}: '{module}' is not standard library and not "
                              "declared in tools/python-packages.txt")
    for module in sorted(set(declared) - used):
        errors.append(f"tools/python-packages.txt: no script in tools/ imports '{module}'")
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        return 1
    print(f"check_python_imports: {len(scripts)} scripts import the standard library and "
          f"{len(used & set(declared))} declared modules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
