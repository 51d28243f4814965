/*
 * Prints the clients of the data file: either one line per slot with name, test date and a
 * deleted-name marker, or, with --json, an array of objects holding the slot and every client
 * field converted from CP1252 to UTF-8.
 */
#include "cli/cli.h"
#include "store/client_table.h"
#include "store/cp1252.h"

namespace calyxen::cli {

int CmdList(Context& ctx, Args args) {
  const bool json = TakeFlag(args, "--json");
  ExpectNoMore(args);
  // A read command: the data file is read, never created.
  const ClientTable table = ReadTable(ctx);
  if (json) {
    ctx.out << "[";
    // Slots run from 1 to ClientCount, so element 0 of Clients is never printed.
    for (int slot = 1; slot <= table.ClientCount; ++slot) {
      const auto& r = table.Clients[static_cast<std::size_t>(slot)];
      ctx.out << (slot > 1 ? ",\n " : "\n ") << "{\"slot\": " << slot;
      for (std::size_t f = 0; f < kClientFields.size(); ++f)
        ctx.out << ", " << JsonString(kClientFields[f].name) << ": " << JsonString(Cp1252ToUtf8(FieldText(r, f)));
      ctx.out << "}";
    }
    // An empty table prints "[]" on one line; otherwise the closing bracket goes on its own line
    // after the last object.
    ctx.out << (table.ClientCount > 0 ? "\n]\n" : "]\n");
    return 0;
  }
  for (int slot = 1; slot <= table.ClientCount; ++slot) {
    const auto& r = table.Clients[static_cast<std::size_t>(slot)];
    ctx.out << slot << "-" << Cp1252ToTerminalText(r.ClientName.view()) << "  " << Cp1252ToTerminalText(r.TestDate.view())
            << (r.NameDeleted.view() == "1" ? "  (name deleted)" : "") << "\n";
  }
  if (table.ClientCount == 0) ctx.out << "No clients on " << ctx.DataDir() << "\n";
  return 0;
}

}  // namespace calyxen::cli
