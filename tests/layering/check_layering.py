#!/usr/bin/env python3
"""Checks every #include of the tree against the module boundaries in
allowed_layers.txt (its header says how to read it).

    check_layering.py [--root DIR] [--rules FILE] [--build DIR]

The root defaults to the repository this script lives in, the rules to
allowed_layers.txt beside it. Prints one line per crossing, naming the file,
the line, the include and the rule it breaks; exit status 0 when there is
none, 1 when there are crossings, 2 when the rules cannot be read.

With a build folder the same rules hold at link time too, where a forward
declaration needs no include: every static library built there (lib*.a) is
read with nm, each member taken for the module of its source file, and each
symbol a member uses but does not define must be its own module's, one its
module may include, or of no module and no symbol group; the symbols of a
header group are named by its "symbols" lines. A "program" line lists what
one linked program may contain besides its own module: the modules owning
the symbols it defines and the groups of the symbols it calls. A "library"
line names the modules one static library is built from, so that a module
made of single files keeps to its library's sources. An "implements" line
names a module that defines what another declares: who may use the one may
link the other.

Besides the boundaries it holds two more rules: an internal header (a file
named Internal* or *Impl) is included only by files of its own module and of
the modules its "internals" line names (the benchmarks, which time internals,
excepted), and every allowance of the rules is used by some include, so that
the list stays as tight as the code."""

import argparse
import fnmatch
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The folders whose includes are checked; tests/ may include anything.
CHECKED_ROOTS = ("engine", "app", "game", "tools", "bench")
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Modules whose files may include other modules' internal headers.
INTERNALS_OPEN_TO = ("bench",)


def is_internal(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return stem.startswith("Internal") or stem.endswith("Impl")


def is_folder_or_file(pattern):
    """A module names folders (DIR/**) or single files, never a file-name glob."""
    if pattern.endswith("/**"):
        pattern = pattern[:-3]
    return not any(c in pattern for c in "*?[")


# Lines "KIND KEY: NAME...": what the key is, and the Rules field they fill.
LIST_LINES = {
    "allow": ("MODULE", "allowed"),
    "implements": ("MODULE", "implements"),
    "program": ("PATH", "programs"),
    "library": ("PATH", "libraries"),
    "internals": ("MODULE", "internals"),
}


class RulesError(Exception):
    """allowed_layers.txt is malformed."""


def glob_to_regex(pattern):
    """* matches within one folder, ** across folders, ? one character."""
    out = []
    i = 0
    while i < len(pattern):
        if pattern.startswith("**", i):
            out.append(".*")
            i += 2
        elif pattern[i] == "*":
            out.append("[^/]*")
            i += 1
        elif pattern[i] == "?":
            out.append("[^/]")
            i += 1
        else:
            out.append(re.escape(pattern[i]))
            i += 1
    return re.compile("^" + "".join(out) + "$")


def logical_lines(path):
    """(first line number, text) of each rule without its comments: an
    indented line continues the rule above it."""
    rules = []
    with open(path) as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            if line[0].isspace():
                if not rules:
                    raise RulesError("%s:%d: an indented line continues no rule" % (path, number))
                rules[-1] = (rules[-1][0], rules[-1][1] + " " + line.strip())
            else:
                rules.append((number, line))
    return rules


class Rules:
    def __init__(self):
        self.modules = []  # (name, [regex]) in file order: the first match owns a path
        self.groups = []   # (name, [regex]) of system headers
        self.allowed = {}  # module name -> set of module and group names
        self.symbols = []  # (group name, [fnmatch pattern]) of the groups' symbols
        self.programs = {} # program path in the build tree -> set of module and group names
        self.implements = {}  # module name -> the modules whose declarations it defines
        self.internals = {}  # module name -> the other modules that may include its internal headers
        self.libraries = {}  # static library path in the build tree -> the modules it is built from

    @staticmethod
    def read(path):
        rules = Rules()
        names = set()
        for number, line in logical_lines(path):
            words = line.split()
            kind = words[0]
            where = "%s:%d" % (path, number)
            if kind in ("module", "headers"):
                if len(words) < 3:
                    raise RulesError("%s: \"%s\" needs a name and at least one pattern" % (where, kind))
                name = words[1]
                if kind == "module":
                    globs = [p for p in words[2:] if not is_folder_or_file(p)]
                    if globs:
                        raise RulesError("%s: module \"%s\" names %s: a module is folders (DIR/**) or "
                                         "single files, no file-name glob" % (where, name, ", ".join(globs)))
                if name in names:
                    raise RulesError("%s: \"%s\" is defined twice" % (where, name))
                names.add(name)
                entry = (name, [glob_to_regex(p) for p in words[2:]])
                (rules.modules if kind == "module" else rules.groups).append(entry)
            elif kind == "symbols":
                if len(words) < 3:
                    raise RulesError("%s: \"symbols\" needs a header group and at least one pattern" % where)
                rules.symbols.append((words[1], words[2:]))
            elif kind in LIST_LINES:
                head, colon, tail = line[len(kind):].partition(":")
                key = head.strip()
                what, field = LIST_LINES[kind]
                if not colon or not key:
                    raise RulesError("%s: write \"%s %s: NAME...\"" % (where, kind, what))
                table = getattr(rules, field)
                if key in table:
                    raise RulesError("%s: \"%s\" has two %s lines" % (where, key, kind))
                table[key] = set(tail.split())
            else:
                raise RulesError("%s: unknown line kind \"%s\"" % (where, kind))
        module_names = {name for name, _ in rules.modules}
        group_names = {name for name, _ in rules.groups}
        for name, _ in rules.symbols:
            if name not in group_names:
                raise RulesError("%s: symbols of \"%s\", which is no header group" % (path, name))
        for name, targets in rules.implements.items():
            unknown = sorted(({name} | targets) - module_names)
            if unknown:
                raise RulesError("%s: implements line names no module: %s" % (path, ", ".join(unknown)))
        for name, targets in rules.internals.items():
            unknown = sorted(({name} | targets) - module_names)
            if unknown:
                raise RulesError("%s: internals line names no module: %s" % (path, ", ".join(unknown)))
        for library, targets in rules.libraries.items():
            unknown = sorted(targets - module_names)
            if unknown:
                raise RulesError("%s: library \"%s\" names no module: %s" % (path, library, ", ".join(unknown)))
        for program, targets in rules.programs.items():
            unknown = sorted(targets - names)
            if unknown:
                raise RulesError("%s: program \"%s\" may contain unknown names: %s" %
                                 (path, program, ", ".join(unknown)))
        for name, targets in rules.allowed.items():
            if name not in module_names:
                raise RulesError("%s: allow line for \"%s\", which is no module" % (path, name))
            unknown = sorted(targets - names)
            if unknown:
                raise RulesError("%s: \"%s\" may include unknown names: %s" % (path, name, ", ".join(unknown)))
        for name in module_names:
            rules.allowed.setdefault(name, set())
        return rules

    @staticmethod
    def _first(entries, path):
        for name, patterns in entries:
            if any(p.match(path) for p in patterns):
                return name
        return None

    def module_of(self, path):
        return self._first(self.modules, path)

    def group_of(self, header):
        return self._first(self.groups, header)

    def linkable(self, module, allowed):
        """What a module may use at link time: what it may include, and the
        modules that define what those declare."""
        usable = set(allowed)
        for name, targets in self.implements.items():
            if targets & (allowed - {module}):
                usable.add(name)
        return usable

    def symbol_group_of(self, symbol):
        """The header group whose symbols include this (demangled) name."""
        name = symbol.split("@", 1)[0]
        for group, patterns in self.symbols:
            if any(fnmatch.fnmatchcase(name, p) for p in patterns):
                return group
        return None


def source_files(root):
    for top in CHECKED_ROOTS:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "__pycache__")
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve_quoted(root, including, target):
    """Our includes name paths from the root; a name that only exists beside
    the including file is taken from there, as the compiler would."""
    if os.path.exists(os.path.join(root, target)):
        return os.path.normpath(target).replace(os.sep, "/")
    beside = os.path.join(os.path.dirname(including), target)
    if os.path.exists(os.path.join(root, beside)):
        return os.path.normpath(beside).replace(os.sep, "/")
    return target


def includes(root, path):
    """(line number, quote, target) of every #include of the file."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                yield (number,) + match.groups()


def check(root, rules):
    """Every crossing as a line of text, in file order."""
    problems = []
    for path in source_files(root):
        module = rules.module_of(path)
        if module is None:
            problems.append("%s: belongs to no module of the layering rules" % path)
            continue
        allowed = rules.allowed[module]
        for number, quote, target in includes(root, path):
            where = "%s:%d: #include %s%s%s" % (path, number, quote, target, ">" if quote == "<" else '"')
            if quote == '"':
                resolved = resolve_quoted(root, path, target)
                other = rules.module_of(resolved)
                if other is None:
                    problems.append("%s: names no file of a known module" % where)
                elif other != module and other not in allowed:
                    problems.append("%s: %s may not include %s" % (where, module, other))
                elif (other != module and is_internal(resolved) and module not in INTERNALS_OPEN_TO and
                      module not in rules.internals.get(other, ())):
                    problems.append("%s: internal to %s" % (where, other))
            else:
                group = rules.group_of(target)
                if group is not None and group not in allowed:
                    problems.append("%s: %s may not include %s headers" % (where, module, group))
    return problems


def unused_allowances(root, rules):
    """Every allowance that no include of the module uses, as a line of text."""
    used = {name: set() for name, _ in rules.modules}
    for path in source_files(root):
        module = rules.module_of(path)
        if module is None:
            continue
        for _, quote, target in includes(root, path):
            if quote == '"':
                other = rules.module_of(resolve_quoted(root, path, target))
            else:
                other = rules.group_of(target)
            if other is not None and other != module:
                used[module].add(other)
    problems = []
    for name, _ in rules.modules:
        for target in sorted(rules.allowed[name] - used[name]):
            problems.append("%s may include %s, but no file of it does: drop it from the allow line" %
                            (name, target))
    return problems


# nm's letters for a global definition: strong, then weak (inline functions and
# template instances, which every user may emit).
STRONG = set("TDBRGSCi")
WEAK = set("WVu")
NM_LINE = re.compile(r"^(.*?):([^:]+):([0-9a-fA-F]*)\s+(\S)\s+(\S+)$")  # nm -A of an archive
NM_PROGRAM_LINE = re.compile(r"^([0-9a-fA-F]*)\s+(\S)\s+(\S+)$")


class Unit:
    """One member of a built static library: its source and module, and the
    symbols it defines and uses."""

    def __init__(self, archive, member, source, module):
        self.archive = archive
        self.member = member
        self.source = source
        self.module = module
        self.strong = set()
        self.weak = set()
        self.undefined = set()


def run_nm(path, *options):
    result = subprocess.run(["nm"] + list(options) + [path], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, universal_newlines=True)
    if result.returncode != 0:
        raise OSError("nm %s: %s" % (path, result.stderr.strip()))
    return result.stdout.splitlines()


def demangle(names):
    """Demangled names by mangled name (names c++filt leaves alone map to themselves)."""
    names = sorted(set(names))
    if not names:
        return {}
    result = subprocess.run(["c++filt"], input="\n".join(names) + "\n", stdout=subprocess.PIPE,
                            universal_newlines=True, check=True)
    return dict(zip(names, result.stdout.splitlines()))


def static_libraries(build):
    """(archive path, the folder's path from the build root, target name) of
    every static library CMake built under the build folder."""
    for folder, dirs, files in os.walk(build):
        dirs[:] = sorted(d for d in dirs if d != "CMakeFiles" and not d.startswith("."))
        for name in sorted(files):
            if name.startswith("lib") and name.endswith(".a"):
                rel = os.path.relpath(folder, build).replace(os.sep, "/")
                yield os.path.join(folder, name), "" if rel == "." else rel, name[3:-2]


def member_sources(build, rel, target):
    """Archive member name -> source path from the repository root, read off
    the target's object folder (CMake names each object after its source;
    "__" stands for "..", and a generated source lies under generated/)."""
    objects = os.path.join(build, rel, "CMakeFiles", target + ".dir")
    sources = {}
    for folder, _, files in os.walk(objects):
        for name in files:
            if not name.endswith(".o"):
                continue
            inner = os.path.relpath(os.path.join(folder, name), objects).replace(os.sep, "/")
            parts = [".." if p == "__" else p for p in inner[:-2].split("/")]
            source = os.path.normpath(os.path.join(rel, *parts)).replace(os.sep, "/")
            if source.startswith("generated/"):
                source = source[len("generated/"):]
            sources[name] = source
    return sources


def read_units(build, rules):
    units = []
    for archive, rel, target in static_libraries(build):
        sources = member_sources(build, rel, target)
        by_member = {}
        for line in run_nm(archive, "-A"):
            match = NM_LINE.match(line)
            if not match:
                continue
            _, member, _, kind, symbol = match.groups()
            unit = by_member.get(member)
            if unit is None:
                source = sources.get(member, "")
                unit = Unit(os.path.relpath(archive, build), member, source, rules.module_of(source))
                by_member[member] = unit
                units.append(unit)
            if kind == "U":
                unit.undefined.add(symbol)
            elif kind in STRONG:
                unit.strong.add(symbol)
            elif kind in WEAK:
                unit.weak.add(symbol)
    return units


def owners(units):
    """Symbol -> the modules that define it (strongly where any does)."""
    strong, weak = {}, {}
    for unit in units:
        if unit.module is None:
            continue
        for symbol in unit.strong:
            strong.setdefault(symbol, set()).add(unit.module)
        for symbol in unit.weak:
            weak.setdefault(symbol, set()).add(unit.module)
    for symbol, modules in weak.items():
        strong.setdefault(symbol, modules)
    return strong


def check_symbols(build, rules):
    """Every symbol crossing of the built libraries and the listed programs,
    as a line of text."""
    units = read_units(build, rules)
    if not units:
        return ["%s: no static library built there (build first)" % build]
    owned = owners(units)
    names = demangle(symbol for unit in units for symbol in unit.undefined)
    problems = []
    built = {unit.archive for unit in units}
    for library in sorted(set(rules.libraries) - built):
        problems.append("%s: not built under %s" % (library, build))
    for unit in units:
        modules = rules.libraries.get(unit.archive)
        if modules is not None and unit.module not in modules:
            problems.append("%s (%s): is of %s, but its library line says %s" %
                            (unit.source or unit.member, unit.archive, unit.module or "no module",
                             " ".join(sorted(modules))))
        if unit.module is None or unit.module == "tests":
            continue
        allowed = rules.linkable(unit.module, rules.allowed[unit.module] | {unit.module})
        where = "%s (%s)" % (unit.source or unit.member, unit.archive)
        for symbol in sorted(unit.undefined, key=lambda s: names[s]):
            other = owner_outside(symbol, names[symbol], owned, rules, allowed)
            if other is not None:
                kind = "" if other in owned.get(symbol, ()) else " symbols"
                problems.append("%s: uses %s: %s may not use %s%s" %
                                (where, names[symbol], unit.module, other, kind))
    for program in sorted(rules.programs):
        problems += check_program(build, program, rules, owned)
    return problems


def owner_outside(symbol, demangled, owned, rules, allowed):
    """The module or symbol group that owns the symbol when none of its
    owners is allowed, else None (symbols of no module and no group are free)."""
    modules = owned.get(symbol)
    if modules:
        return None if modules & allowed else sorted(modules)[0]
    group = rules.symbol_group_of(demangled)
    return group if group is not None and group not in allowed else None


def check_program(build, program, rules, owned):
    """What one linked program contains beyond its program line."""
    path = os.path.join(build, program)
    if not os.path.exists(path):
        return ["%s: not built under %s" % (program, build)]
    module = rules.module_of(program)
    allowed = rules.linkable(module, rules.programs[program] | {module})
    symbols = []
    for line in run_nm(path):
        match = NM_PROGRAM_LINE.match(line)
        if match and (match.group(2) in STRONG or match.group(2) in WEAK or match.group(2) in "Uw"):
            symbols.append(match.group(3).split("@", 1)[0])
    names = demangle(symbols)
    found = {}  # module or group -> demangled names
    for symbol in symbols:
        other = owner_outside(symbol, names[symbol], owned, rules, allowed)
        if other is not None:
            found.setdefault(other, set()).add(names[symbol])
    problems = []
    for other in sorted(found):
        contained = sorted(found[other])
        more = " and %d more" % (len(contained) - 1) if len(contained) > 1 else ""
        problems.append("%s: contains %s%s of %s, which its program line does not allow" %
                        (program, contained[0], more, other))
    return problems

def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(HERE)))
    parser.add_argument("--rules", default=os.path.join(HERE, "allowed_layers.txt"))
    parser.add_argument("--build", help="also check the symbols of the libraries built in this folder")
    args = parser.parse_args(argv[1:])
    try:
        rules = Rules.read(args.rules)
    except (OSError, RulesError) as error:
        print("layering: %s" % error)
        return 2
    root = os.path.abspath(args.root)
    problems = check(root, rules) + unused_allowances(root, rules)
    if args.build:
        try:
            problems += check_symbols(os.path.abspath(args.build), rules)
        except OSError as error:
            print("layering: %s" % error)
            return 2
    for problem in problems:
        print(problem)
    if problems:
        print("layering: %d problem(s) with the module boundaries in %s" % (len(problems), args.rules))
        return 1
    if args.build:
        print("layering: every include and every symbol of the libraries in %s keeps to %s" %
              (args.build, args.rules))
    else:
        print("layering: every include keeps to %s" % args.rules)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
