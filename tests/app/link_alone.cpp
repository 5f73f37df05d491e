// Linking this program is the check: it holds every object file of one
// library and nothing but the libraries that library declares.
int main()
{
    return 0;
}
