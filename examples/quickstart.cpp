#include <cstdio>
int main() { std::puts("== quickstart"); return 0; }
