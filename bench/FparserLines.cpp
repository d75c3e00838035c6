// A line calculator over fparser, the peer of numora-eval in the end-to-end figure: each line of
// standard input is parsed then evaluated once, and its value printed with 15 significant digits.

#include <fparser.hh>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  FunctionParser parser;
  char* line = nullptr;
  std::size_t capacity = 0;
  ssize_t length = 0;
  double none = 0;
  while ((length = ::getline(&line, &capacity, stdin)) >= 0) {
    if (length > 0 && line[length - 1] == '\n')
      line[--length] = '\0';
    if (parser.Parse(std::string(line, static_cast<std::size_t>(length)), "") >= 0)
      std::printf("error: %s\n", parser.ErrorMsg());
    else
      std::printf("%.15g\n", parser.Eval(&none));
  }
  std::free(line);
  return 0;
}
