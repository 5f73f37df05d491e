/* Builds a database file from an SQL script: make_template_db SCRIPT OUTPUT.
 * The output is written beside its final name and renamed into place, so an
 * interrupted build never leaves a half-made database behind. */
#include <sqlite3.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Answers the whole file as a zero-terminated string that the caller frees, or NULL on failure. An
   empty file gives "", not NULL. */
static char* readAll(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return NULL;
    char* text = NULL;
    size_t size = 0;
    if (fseek(file, 0, SEEK_END) == 0) {
        long length = ftell(file);
        if (length >= 0 && fseek(file, 0, SEEK_SET) == 0) {
            size = (size_t)length;
            text = (char*)malloc(size + 1);
            if (text && fread(text, 1, size, file) != size) {
                free(text);
                text = NULL;
            }
        }
    }
    fclose(file);
    if (text)
        text[size] = '\0';
    return text;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s SCRIPT OUTPUT\n", argv[0]);
        return 2;
    }
    char* script = readAll(argv[1]);
    if (!script) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    /* Room for ".tmp" and the terminator: "a.db" takes 4 + 5 = 9 bytes. */
    size_t nameLength = strlen(argv[2]) + 5;
    char* partial = (char*)malloc(nameLength);
    if (!partial) {
        free(script);
        return 1;
    }
    snprintf(partial, nameLength, "%s.tmp", argv[2]);
    /* A partial file left by an interrupted run would be opened as an existing database, and the
       script would run on top of its tables. */
    remove(partial);

    int status = 1;
    sqlite3* db = NULL;
    char* error = NULL;
    if (sqlite3_open(partial, &db) != SQLITE_OK) {
        /* sqlite3_open normally hands back a handle even when it fails, so the message can be read
           here and the close below still applies. */
        fprintf(stderr, "cannot create %s: %s\n", partial, sqlite3_errmsg(db));
    } else if (sqlite3_exec(db, "BEGIN", NULL, NULL, &error) != SQLITE_OK
        || sqlite3_exec(db, script, NULL, NULL, &error) != SQLITE_OK
        || sqlite3_exec(db, "COMMIT", NULL, NULL, &error) != SQLITE_OK) {
        fprintf(stderr, "%s: %s\n", argv[1], error ? error : "failed");
    } else {
        status = 0;
    }
    sqlite3_free(error);
    /* Closing comes before the rename, so the file gets its final name only once SQLite has let go
       of it. */
    if (sqlite3_close(db) != SQLITE_OK)
        status = 1;
    if (status == 0 && rename(partial, argv[2]) != 0) {
        fprintf(stderr, "cannot write %s\n", argv[2]);
        status = 1;
    }
    if (status != 0)
        remove(partial);
    free(partial);
    free(script);
    return status;
}
