# Fails unless DLL imports only Windows' own libraries and exports only omrin's symbols.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t[^\n]+\n)+" export_table "${headers}")
# One name a line, without its index: brackets inside list elements would stop CMake splitting the list.
string(REPLACE "[Ordinal/Name Pointer] Table\n" "" export_table "${export_table}")
string(REGEX REPLACE "\t\\[ *[0-9]+\\] ([^\n]+)\n" "\\1;" exports "${export_table}")
list(REMOVE_ITEM exports "")
if(NOT imports OR NOT exports)
    message(FATAL_ERROR "found no import or export table in ${DLL}")
endif()

# Every export has a name, and every name was read: none escapes the check below by ordinal or by layout.
string(REGEX MATCH "Export Address Table[ \t]+([0-9a-fA-F]+)\n[ \t]*\\[Name Pointer/Ordinal\\] Table[ \t]+([0-9a-fA-F]+)"
    counts "${headers}")
list(LENGTH exports named)
math(EXPR addresses "0x${CMAKE_MATCH_1}" OUTPUT_FORMAT DECIMAL)
math(EXPR names "0x${CMAKE_MATCH_2}" OUTPUT_FORMAT DECIMAL)
if(NOT counts OR NOT addresses EQUAL names OR NOT names EQUAL named)
    message(FATAL_ERROR "${DLL} has ${addresses} exports and ${names} export names, of which ${named} were read")
endif()

string(TOLOWER "${imports}" imports)
list(FILTER imports EXCLUDE REGEX ": (kernel32|msvcrt|user32|gdi32|opengl32|ws2_32|ole32|oleaut32)\\.dll$")
# Functions, constants, type information and virtual tables of the namespace, as the compiler spells them.
list(FILTER exports EXCLUDE REGEX "^_Z(T[ISV])?NK?5omrin")
if(imports OR exports)
    message(FATAL_ERROR "foreign imports: ${imports}\nforeign exports: ${exports}")
endif()
