namespace quillon::desktop {}
