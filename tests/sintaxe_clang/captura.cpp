// A structured binding captured by a lambda: GCC takes it, clang 14 refuses it.
#include <QString>

#include <map>

int contar(const std::map<QString, int>& m)
{
    int total = 0;
    for (const auto& [nome, n] : m)
        total += [&] { return n + int(nome.size()); }();
    return total;
}
