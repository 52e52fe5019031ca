#!/usr/bin/python3
# Dumps the accessibility tree of the running demo window through AT-SPI and checks what a screen
# reader needs: every control named, the LED saying the connection state, the table named, the
# two read-only fields told apart. Prints the tree; exits 1 with the problems found.
import sys
import time

import pyatspi

INTERACTIVE = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_TABLE,
               pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_COMBO_BOX}


def find_app(name, wait=20):
    deadline = time.time() + wait
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name and name in app.name:
                return app
        time.sleep(0.5)
    return None


def walk(node, depth, out):
    try:
        role = node.getRoleName()
        out.append((depth, node.getRole(), role, node.name or "", node.description or ""))
        for child in node:
            if child is not None and depth < 12:
                walk(child, depth + 1, out)
    except Exception as error:  # a node that went away while we read it
        out.append((depth, None, "gone", str(error), ""))


def main():
    app = find_app(sys.argv[1] if len(sys.argv) > 1 else "vantrollix")
    if app is None:
        print("no application of that name on the accessibility bus")
        return 1
    nodes = []
    walk(app, 0, nodes)
    problems = []
    names = []
    for depth, role, role_name, name, description in nodes:
        if role in (pyatspi.ROLE_TABLE_CELL,):
            continue  # cells are many; a few shown below
        print("  " * depth + f"[{role_name}] {name!r}" + (f" — {description}" if description else ""))
        if role in INTERACTIVE:
            names.append(name)
            if not name:
                problems.append(f"a {role_name} without a name")
            if not description:
                problems.append(f"{role_name} {name!r} without a description")
    cells = [n for n in nodes if n[1] == pyatspi.ROLE_TABLE_CELL]
    print(f"table cells: {len(cells)}; first: {[c[3] for c in cells[:5]]}")
    if not any(n[3] in ("Meter connected", "Meter not connected", "仪表已连接", "仪表未连接") for n in nodes):
        problems.append("the LED does not say the connection state")
    if not any(n[1] == pyatspi.ROLE_TABLE and n[3] for n in nodes):
        problems.append("the table has no name")
    fields = [n[3] for n in nodes if n[1] in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)]
    if len(fields) != len(set(fields)):
        problems.append(f"text fields share a name: {fields}")
    for problem in problems:
        print("PROBLEM:", problem)
    print("AT-SPI check:", "failed" if problems else "passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
