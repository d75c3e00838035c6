// A line calculator over muparser, the peer of numora-eval in the end-to-end figure: each line of
// standard input is handed over then evaluated once, and its value printed with 15 significant
// digits.

#include <muParser.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  mu::Parser parser;
  char* line = nullptr;
  std::size_t capacity = 0;
  ssize_t length = 0;
  while ((length = ::getline(&line, &capacity, stdin)) >= 0) {
    if (length > 0 && line[length - 1] == '\n')
      line[--length] = '\0';
    try {
      parser.SetExpr(std::string(line, static_cast<std::size_t>(length)));
      std::printf("%.15g\n", parser.Eval());
    } catch (const mu::Parser::exception_type& e) {
      std::printf("error: %s\n", e.GetMsg().c_str());
    }
  }
  std::free(line);
  return 0;
}
