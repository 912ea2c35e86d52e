// Enciphers a file with the game's asset key: byte i is XORed with key
// character i modulo the key length. The same step deciphers.
//   zv_encipher KEY INPUT OUTPUT
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4 || std::strlen(argv[1]) == 0) {
        std::fprintf(stderr, "usage: zv_encipher KEY INPUT OUTPUT\n");
        return 2;
    }
    const std::string key = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zv_encipher: cannot read %s\n", argv[2]);
        return 1;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    std::string temporary = std::string(argv[3]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "zv_encipher: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[3]) != 0) {
        std::fprintf(stderr, "zv_encipher: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
