#include "command_line/command_line.h"

#include <algorithm>

namespace command_line {
namespace {

// Options' names and values start this far in, their descriptions in one
// column after, wrapped to the width of a terminal.
constexpr std::size_t description_column = 28;
constexpr std::size_t line_width = 80;

// The text in lines of whole words that fit beside the names' column; CLI11
// indents each line after the first to it.
std::string wrapped(const std::string& text) {
  std::string lines, line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && description_column + line.size() + 1 + word.size() > line_width) {
      lines += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return lines + line;
}

// The usage line and the text that follows it, as CLI11 lays out the rest.
class Layout : public CLI::Formatter {
 public:
  explicit Layout(std::string usage) : usage_(std::move(usage)) { column_width(description_column); }

  std::string make_usage(const CLI::App*, std::string) const override { return "usage: " + usage_ + "\n"; }
  std::string make_option_desc(const CLI::Option* option) const override {
    return wrapped(option->get_description());
  }

 private:
  std::string usage_;
};

}  // namespace

void set_up(CLI::App& app, const std::string& about, const std::string& usage, bool& help) {
  app.description(about);
  app.formatter(std::make_shared<Layout>(usage));
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.set_help_flag();
  app.add_flag("-h,--help", help, "this text");
  app.allow_extras();
  // A Windows build takes "/path" for a file, as every other build does.
  app.allow_windows_style_options(false);
}

std::vector<std::string> parse(CLI::App& app, const std::vector<std::string>& arguments) {
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& refused) {
    throw Refused(refused.what());
  }
  return app.remaining();
}

bool last_of(const CLI::App& app, const std::string& first, const std::string& second) {
  bool last = false;
  for (const CLI::Option* option : app.parse_order()) {
    if (option->check_lname(first)) last = true;
    if (option->check_lname(second)) last = false;
  }
  return last;
}

std::string help_text(const CLI::App& app) { return app.help(); }

}  // namespace command_line
