#!/usr/bin/env python3
"""Fails when the link graph of the build's targets has a cycle, or when a
target reaches one it must stay apart from.

Configures the source tree once more in a scratch build folder with
`cmake --graphviz`, reads the link edges from the dot file and reports every
group of targets that link each other round, with the edges that close it.
Each --apart=A:B names a target A that must not link B, directly or through
any target it links; the path that does is reported.
Usage: check_target_graph.py CMAKE SOURCE_DIR SCRATCH_DIR [--apart=A:B...] [cmake options...]
"""
import os
import re
import shutil
import subprocess
import sys

NODE = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]*)"')
EDGE = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')

# Only the whole graph is needed, not a file per target.
OPTIONS = """set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
"""


def read_graph(dot_path):
    names, edges = {}, {}
    with open(dot_path, encoding="utf-8") as dot:
        for line in dot:
            node = NODE.match(line)
            if node:
                names[node.group(1)] = node.group(2)
                continue
            edge = EDGE.match(line)
            if edge:
                edges.setdefault(edge.group(1), set()).add(edge.group(2))
    graph = {names[n]: set() for n in names}
    for source, targets in edges.items():
        graph[names[source]].update(names[t] for t in targets)
    return graph


def cycles(graph):
    """The strongly connected groups of more than one target, or of one
    target that links itself (Tarjan's algorithm, iterative)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, iter(sorted(graph[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter
                    counter += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(graph[successor]))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1 or node in graph[node]:
                    groups.append(sorted(group))
    return groups


def link_path(graph, start, goal):
    """The targets from start to goal along link edges, or None."""
    previous, queue = {start: None}, [start]
    while queue:
        node = queue.pop(0)
        if node == goal:
            path = []
            while node is not None:
                path.append(node)
                node = previous[node]
            return list(reversed(path))
        for successor in sorted(graph.get(node, ())):
            if successor not in previous:
                previous[successor] = node
                queue.append(successor)
    return None


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    cmake, source, scratch = argv[1], argv[2], argv[3]
    apart = [a[len("--apart="):].split(":", 1) for a in argv[4:] if a.startswith("--apart=")]
    options = [a for a in argv[4:] if not a.startswith("--apart=")]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    with open(os.path.join(scratch, "CMakeGraphVizOptions.cmake"), "w", encoding="utf-8") as file:
        file.write(OPTIONS)
    dot_path = os.path.join(scratch, "targets.dot")
    configure = subprocess.run(
        [cmake, "-S", source, "-B", scratch, "--graphviz=" + dot_path] + options,
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if configure.returncode != 0 or not os.path.exists(dot_path):
        print(configure.stdout)
        print("configuring for the target graph failed", file=sys.stderr)
        return 1
    graph = read_graph(dot_path)
    groups = cycles(graph)
    for group in groups:
        members = set(group)
        print("link cycle among: " + ", ".join(group))
        for source in group:
            for target in sorted(graph[source] & members):
                print("  %s -> %s" % (source, target))
    linked_apart = False
    for target, kept_apart in apart:
        if target not in graph or kept_apart not in graph:
            print("unknown target in --apart=%s:%s" % (target, kept_apart))
            linked_apart = True
            continue
        path = link_path(graph, target, kept_apart)
        if path:
            print("%s links %s: %s" % (target, kept_apart, " -> ".join(path)))
            linked_apart = True
    if groups or linked_apart:
        return 1
    print("%d targets, no link cycle, %d pairs apart" % (len(graph), len(apart)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
