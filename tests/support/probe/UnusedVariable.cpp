// A warning the desk's build must refuse: compiled with the flags of the desk's own libraries
// and of its tests.
int probe()
{
    int unused = 0;
    return 0;
}
