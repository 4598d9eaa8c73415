// The table and stage-script subcommands of the content compiler.
#pragma once

#include <string>
#include <vector>

// args[0] is the subcommand:
//   table <table-name> <in.tsv> <out.xd>   compile one data table source
//   stage <in.tsv> <out.xd>                compile one stage script source
//   dump-xd <in.xd> [table-name] [out.tsv] write a table or stage script back as its source
// Returns the exit status; errors go to stderr as "file:line:column: message".
int tableMain(const std::vector<std::string>& args);
