# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a manual page from a program's own --help texts, so the manual cannot drift from them.
#
#   cmake -DPROGRAM=<built program> -DTEMPLATE=<page.in> -DOUTPUT=<page> -DVERSION=<x.y.z>
#         -DDATE=<YYYY-MM-DD> [-DSUBCOMMANDS=ON] -P ManPage.cmake
#
# The template is roff with @VERSION@, @DATE@, @SYNOPSIS@ and @OPTIONS@ (the program's own usage
# and options) and, with SUBCOMMANDS, @COMMANDS@: one subsection per command listed under
# "Commands:" in `PROGRAM --help`, made from `PROGRAM COMMAND --help`.
#
# The help texts are read in the layout QCommandLineParser prints: "Usage: ...", description
# lines, then "Options:" / "Arguments:" blocks of "  TERM  description" with continuation lines
# indented further. They are run with HOME set to "~" itself, so that a default path reads as the
# user knows it and is wrapped where the help would wrap it for a short home.

cmake_minimum_required(VERSION 3.25)

function(run_help out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_CONFIG_HOME --unset=XDG_DOCUMENTS_DIR
            --unset=LANGUAGE --unset=LC_MESSAGES HOME=~ LC_ALL=C.UTF-8
            QT_QPA_PLATFORM=offscreen ${PROGRAM} ${ARGN}
    OUTPUT_VARIABLE text
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} failed (${result}): ${errors}")
  endif()
  # List separators and brackets would split or join the lines below; they come back in Roff().
  string(REPLACE ";" "@SEMICOLON@" text "${text}")
  string(REPLACE "[" "@OPEN@" text "${text}")
  string(REPLACE "]" "@CLOSE@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Text into roff: backslashes escaped, no line may start with a control character.
function(roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "@SEMICOLON@" ";" text "${text}")
  string(REPLACE "@OPEN@" "[" text "${text}")
  string(REPLACE "@CLOSE@" "]" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# An option or argument term in bold, with real minus signs.
function(roff_term out text)
  roff(text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Parses help lines into usage, description and the roff of the option and argument lists.
function(parse_help lines prefix)
  set(usage "")
  set(description "")
  set(entries "")
  set(state start)
  set(term "")
  set(text "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Usage: (.*)$")
      set(usage "${CMAKE_MATCH_1}")
      set(state description)
    elseif(line MATCHES "^(Options|Arguments|Commands):$")
      if(NOT term STREQUAL "")
        roff_term(t "${term}")
        roff(d "${text}")
        string(APPEND entries ".TP\n.B ${t}\n${d}\n")
        set(term "")
      endif()
      if(CMAKE_MATCH_1 STREQUAL "Arguments")
        string(APPEND entries ".PP\nArguments:\n")
      endif()
      # The command list is read by the caller; it makes a section of its own.
      if(CMAKE_MATCH_1 STREQUAL "Commands")
        set(state commands)
      else()
        set(state list)
      endif()
    elseif(state STREQUAL "commands" AND line MATCHES "^  ")
      # listed by the caller from the same lines
    elseif(state STREQUAL "list" AND line MATCHES "^   +(.*)$")
      string(APPEND text " ${CMAKE_MATCH_1}")
    elseif(state STREQUAL "list" AND line MATCHES "^  (([^ ]| [^ ])+)  +(.*)$")
      if(NOT term STREQUAL "")
        roff_term(t "${term}")
        roff(d "${text}")
        string(APPEND entries ".TP\n.B ${t}\n${d}\n")
      endif()
      set(term "${CMAKE_MATCH_1}")
      set(text "${CMAKE_MATCH_3}")
    elseif(state STREQUAL "description" AND NOT line STREQUAL "")
      string(APPEND description "${line}\n")
    elseif(line STREQUAL "")
      if(state STREQUAL "description" AND NOT description STREQUAL "")
        string(APPEND description "\n")
      endif()
    else()
      # Trailing prose after the lists ("Run '... --help' ...").
      string(APPEND description "${line}\n")
    endif()
  endforeach()
  if(NOT term STREQUAL "")
    roff_term(t "${term}")
    roff(d "${text}")
    string(APPEND entries ".TP\n.B ${t}\n${d}\n")
  endif()
  roff(usage "${usage}")
  string(STRIP "${description}" description)
  roff(description "${description}")
  string(REPLACE "\n\n" "\n.PP\n" description "${description}")
  set(${prefix}_usage "${usage}" PARENT_SCOPE)
  set(${prefix}_description "${description}" PARENT_SCOPE)
  set(${prefix}_entries "${entries}" PARENT_SCOPE)
endfunction()

run_help(top_lines --help)
parse_help("${top_lines}" top)
set(SYNOPSIS "${top_usage}")
set(OPTIONS "${top_entries}")
set(COMMANDS "")

if(SUBCOMMANDS)
  # The commands: "  NAME  summary" lines under "Commands:".
  set(in_commands FALSE)
  set(commands "")
  foreach(line IN LISTS top_lines)
    if(line STREQUAL "Commands:")
      set(in_commands TRUE)
    elseif(in_commands AND line MATCHES "^  ([a-z][a-z-]*) +(.*)$")
      list(APPEND commands "${CMAKE_MATCH_1}")
    elseif(in_commands)
      set(in_commands FALSE)
    endif()
  endforeach()
  if(commands STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help lists no commands")
  endif()
  set(SYNOPSIS "${top_usage}\n")
  foreach(command IN LISTS commands)
    run_help(command_lines ${command} --help)
    parse_help("${command_lines}" sub)
    string(APPEND SYNOPSIS ".br\n${sub_usage}\n")
    string(APPEND COMMANDS ".SS ${command}\n.B ${sub_usage}\n.PP\n${sub_description}\n${sub_entries}")
  endforeach()
endif()

file(READ "${TEMPLATE}" page)
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@DATE@" "${DATE}" page "${page}")
string(REPLACE "@SYNOPSIS@" "${SYNOPSIS}" page "${page}")
string(REPLACE "@OPTIONS@" "${OPTIONS}" page "${page}")
string(REPLACE "@COMMANDS@" "${COMMANDS}" page "${page}")
string(REGEX REPLACE "\n\n+" "\n" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
