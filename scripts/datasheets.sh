#!/usr/bin/env bash
# Writes the datasheet of every gauge of the panel into docs/gauges/, from
# the check build: what each module declares and what the host saw it do,
# and the README's tables of what each knob does. The datasheet test fails
# until they are written anew after a change.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-jobs.sh
cmake --preset check >/dev/null
cmake --build --preset check -j "$(build_jobs 2500)" --target gauge_render
rm -f docs/gauges/*.md docs/gauges/*.png
for module in build/check/gauges/*.so; do
  build/check/gauge_render --datasheet "$(basename "$module" .so)" -o docs/gauges
done

# The README's "what each knob does": each datasheet's table, between its
# markers.
python3 - <<'EOF'
import glob

begin, end = '<!-- knob tables: begin -->\n', '<!-- knob tables: end -->'
tables = []
for page in sorted(glob.glob('docs/gauges/*.md')):
    module = page.rsplit('/', 1)[1][:-3]
    section = open(page, encoding='utf-8').read().split('## What each knob does\n\n', 1)[1]
    table = section.split('\n## ', 1)[0].rstrip('\n')
    tables.append(f'#### `{module}` ([datasheet](docs/gauges/{module}.md))\n\n{table}\n')
readme = open('README.md', encoding='utf-8').read()
head, rest = readme.split(begin, 1)
tail = rest.split(end, 1)[1]
open('README.md', 'w', encoding='utf-8').write(head + begin + '\n'.join(tables) + end + tail)
EOF
