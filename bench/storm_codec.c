/* The reference for qvatool's codec commands, measured as a whole process: reads the input file,
   runs StormLib's implode or explode on it from memory to memory, writes the result.
   Usage: bench_storm_codec implode|explode IN OUT */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

unsigned int implode(unsigned int (*read_buf)(char*, unsigned int*, void*), void (*write_buf)(char*, unsigned int*, void*),
                     char* work_buf, void* param, unsigned int* type, unsigned int* dsize);
unsigned int explode(unsigned int (*read_buf)(char*, unsigned int*, void*), void (*write_buf)(char*, unsigned int*, void*),
                     char* work_buf, void* param);

struct io {
    const char* in;
    size_t in_size, at;
    char* out;
    size_t out_size, out_cap;
};

static unsigned int read_buf(char* buf, unsigned int* size, void* param) {
    struct io* io = param;
    size_t n = io->in_size - io->at;
    if (n > *size) n = *size;
    memcpy(buf, io->in + io->at, n);
    io->at += n;
    return (unsigned int)n;
}

static void write_buf(char* buf, unsigned int* size, void* param) {
    struct io* io = param;
    if (io->out_size + *size > io->out_cap) {
        io->out_cap = (io->out_size + *size) * 2;
        io->out = realloc(io->out, io->out_cap);
        if (!io->out) exit(3);
    }
    memcpy(io->out + io->out_size, buf, *size);
    io->out_size += *size;
}

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    FILE* f = fopen(argv[2], "rb");
    if (!f) return 2;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    struct io io = {malloc(size > 0 ? size : 1), (size_t)size, 0, NULL, 0, 0};
    if (fread((char*)io.in, 1, size, f) != (size_t)size) return 2;
    fclose(f);
    /* StormLib's work areas hold pointers and outgrow the classic sizes on 64-bit systems. */
    char* work = calloc(1, 65536);
    unsigned int result;
    if (strcmp(argv[1], "implode") == 0) {
        unsigned int type = 0, dict = 4096;
        result = implode(read_buf, write_buf, work, &io, &type, &dict);
    } else {
        result = explode(read_buf, write_buf, work, &io);
    }
    if (result != 0) return 1;
    FILE* o = fopen(argv[3], "wb");
    if (!o || fwrite(io.out, 1, io.out_size, o) != io.out_size || fclose(o) != 0) return 2;
    return 0;
}
