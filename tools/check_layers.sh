#!/usr/bin/env bash
# Fails when a file of a program folder includes a header of a folder above
# it. The folders stand in layers: the protocol at the bottom, then the
# framework core; the link (device) on both; the library and the simulator
# beside it; the toolkit on the core; the pages on all of these; the host on
# top. Tests, benchmarks, fuzz targets and tools may include anything.
#
# Usage: check_layers.sh SOURCE_ROOT      (run by every build)
set -euo pipefail
root="$1"

declare -A allowed=(
  [protocol]="protocol"
  [core]="core"
  [device]="device core protocol"
  [library]="library device core protocol"
  [sim]="sim protocol"
  [toolkit]="toolkit core"
  [ui]="ui toolkit device library core protocol"
  [resources]="resources"
  [host]="host ui toolkit device library core protocol resources"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$root/$folder" ] || continue
  while IFS=: read -r file line include; do
    target=${include#*\"}
    target=${target%%/*}
    [ -n "${allowed[$target]+x}" ] || continue # not a program folder
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "${file#"$root"/}:$line: $folder/ may not include $target/ (${include#\#include })" >&2
      status=1
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^#include "[a-z]+/' "$root/$folder" || true)
done
if [ "$status" != 0 ]; then
  echo "check_layers: an include crosses a layer the wrong way (see tools/check_layers.sh)" >&2
fi
exit "$status"
