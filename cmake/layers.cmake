# SPDX-License-Identifier: GPL-3.0-or-later
# Layer include roots: a target compiled in a layer sees, on its include path, one
# folder of symlinks to the source folders that layer may include (cmake/layers.txt), and no
# source root. An #include "folder/file.h" of any other folder is not found, so a wrong-way
# include stops the build at the file that makes it.

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layers.txt kora_layer_lines REGEX "^[a-z]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/layers.txt)
set(kora_layers "")
foreach(line IN LISTS kora_layer_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(POP_FRONT fields kind)
  if(kind STREQUAL "pending")
    list(POP_FRONT fields layer)
    list(APPEND KORA_LAYER_${layer}_PENDING ${fields})
  else()
    list(FIND fields "-" none)
    if(none GREATER_EQUAL 0)
      list(REMOVE_AT fields ${none})
    endif()
    # A field naming a layer given above is a layer used; any other field is a folder.
    set(own "")
    set(uses "")
    foreach(field IN LISTS fields)
      if(field IN_LIST kora_layers)
        list(APPEND uses ${field})
      else()
        list(APPEND own ${field})
      endif()
    endforeach()
    set(KORA_LAYER_${kind}_FOLDERS ${own})
    set(KORA_LAYER_${kind}_USES ${uses})
    list(APPEND kora_layers ${kind})
  endif()
endforeach()

# The folders a layer may include: its own, those of every layer below it, and its pending
# ones. A pending include can point back up, so each layer is visited once.
function(kora_layer_folders layer out)
  set(folders "")
  set(seen ${layer})
  set(queue ${layer})
  while(queue)
    list(POP_FRONT queue current)
    list(APPEND folders ${KORA_LAYER_${current}_FOLDERS})
    foreach(used IN LISTS KORA_LAYER_${current}_USES KORA_LAYER_${current}_PENDING)
      if(NOT used IN_LIST seen)
        list(APPEND seen ${used})
        list(APPEND queue ${used})
      endif()
    endforeach()
  endwhile()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# kora_layer_root(<target> <layer> [OWN folder...]): compiles the target with the layer's view
# of the tree. OWN narrows the layer's own folders to the listed ones: one adapter does not see
# the others unless it names them.
function(kora_layer_root target layer)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "OWN")
  kora_layer_folders(${layer} folders)
  if(arg_OWN)
    list(REMOVE_ITEM folders ${KORA_LAYER_${layer}_FOLDERS})
    list(APPEND folders ${arg_OWN})
  endif()
  set(root ${CMAKE_BINARY_DIR}/layer-roots/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS folders)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
